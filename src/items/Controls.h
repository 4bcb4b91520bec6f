#pragma once

// Qt controls made to behave as the control library the designs were made with: where Qt's
// defaults differ in what a user can click, type or choose, these subclasses follow the
// control library. They also keep a huge text from costing seconds at every paint: what a
// window cannot show is not laid out.

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include "items/ItemFonts.h"

#include <memory>
#include <optional>

class QAction;
class QLineEdit;
class QTabWidget;

namespace formrun {

// What a label can draw of TEXT: no window is wider than 32767 pixels nor any character
// narrower than one, so each line shows at most its first 32767 characters, and the whole
// at most its first 262144. Laying out a caption of millions of characters would take the
// engine minutes and gigabytes for pixels no screen shows.
inline constexpr qsizetype MaxShownLineLength = 32767;
inline constexpr qsizetype MaxShownLength = 262144;
QString DrawableText(const QString &text);

// Buttons, check boxes, radio rows and group boxes draw their captions as a label does
// (DrawableText): the style lays a caption out again at every paint, which for a caption
// of millions of characters took a second or more each time. The caption itself, text()
// or title(), stays whole for every reader.
template <typename Control, typename Option>
class CaptionCut : public Control {
public:
    using Control::Control;
    void initStyleOption(Option *option) const override {
        Control::initStyleOption(option);
        if (option->text.size() > MaxShownLineLength)
            option->text = DrawableText(option->text);
    }
};

// A push button. Enter (Return or the keypad's) clicks the focused button once, as Space
// does; Qt's button takes it only in a dialog.
class TButton : public CaptionCut<QPushButton, QStyleOptionButton> {
    Q_OBJECT
public:
    using CaptionCut::CaptionCut;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A check box whose whole rectangle, not only the box and its caption, takes the click.
class TCheckBox : public CaptionCut<QCheckBox, QStyleOptionButton> {
    Q_OBJECT
public:
    using CaptionCut::CaptionCut;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// A row of a radio button group: the whole row takes the click.
class TRadioRow : public CaptionCut<QRadioButton, QStyleOptionButton> {
    Q_OBJECT
public:
    using CaptionCut::CaptionCut;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// The frame of a radio button group, titled with the group's caption. The caption sits on
// the frame's top line, which runs through the middle of the caption's height, as group
// boxes draw it; Qt's styles set the caption above the frame.
class TGroupBox : public CaptionCut<QGroupBox, QStyleOptionGroupBox> {
    Q_OBJECT
public:
    using CaptionCut::CaptionCut;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label shows its caption as the other captions do: "&" marks the accelerator and is
// not shown, "&&" shows one "&". The caption itself is kept as it was given.
// Its lines are as high as the control library makes them (FullLineMetrics), so the marks
// above capitals are not cut; the text is drawn from the top, each line's baseline the full
// ascent below the line's top, left to right whatever script the caption starts with.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);

    const QString &Caption() const { return caption_; }
    // The caption names the label, and its focus control when it has one, for assistive
    // technology (SpokenCaption), however often it changes.
    void SetCaption(const QString &caption);
    // The control this label stands before: the label names it, is related to it both ways,
    // and its accelerator focuses it (items/Keyboard).
    void SetFocusControl(QWidget *control);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const LineMetrics &Line() const;
    // Names the label and its focus control after the caption and holds the caption's
    // accelerator for the focus control.
    void NameAfterCaption();

    QString caption_;
    int accelerator_ = 0; // the shortcut held for the focus control; 0 for none
    mutable std::optional<LineMetrics> line_;
};

// The text a caption with accelerator marks shows.
QString WithoutAcceleratorMarks(const QString &caption);


// Draws and sizes the entries of a list as a label draws its caption (DrawableText). An
// entry of a million characters, such as a web page without a line break, was laid out
// whole for every paint of its list, about a second each time; each entry's text stays
// whole for every reader.
class TListEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The rows of a text list, a check list box and a drop-down's list: each as high as a line of
// the list's font (FullLineMetrics), as the control library makes them, so that marks above
// capitals are not cut and lines do not touch (a check list's row at least as high as its
// check box); the text sits on the row's bottom, which puts its baseline the full ascent
// below the row's top.
class TListRowDelegate : public TListEntryDelegate {
    Q_OBJECT
public:
    using TListEntryDelegate::TListEntryDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // The row height for the last font asked for: every row of a list asks with the same font.
    mutable QFont font_;
    mutable std::optional<int> height_;
};

// A drop down menu: its shown entry, and the entries of its list, are drawn as a list's
// entries are (TListEntryDelegate), its list's rows full lines (TListRowDelegate); its
// entries stay whole for every reader.
// Its opened list drops below it (above it where the screen has no room below), not over it
// centred on the chosen entry. In the opened list each arrow step chooses the next entry and
// reports it as a click on an entry does (activated); the keys that close the list on its
// highlighted entry (Return, Enter, F4, Alt+Down) report it only when that changes the
// choice, and Escape keeps the choice the steps made.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);
    void initStyleOption(QStyleOptionComboBox *option) const override;
    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Choose(int row);
};

// A tab's caption is drawn as a label draws its caption (DrawableText): the tab bar measures
// and elides its tabs' texts at every layout and paint, which for a caption of millions of
// characters took seconds each time. The whole caption stays with the tab for every reader.
void SetTabCaption(QTabWidget *tabs, int index, const QString &caption);
QString TabCaption(const QTabWidget *tabs, int index);

// A menu entry's caption (the menu bar's, a menu's, the tray menu's) is measured and drawn
// as a label draws its caption (DrawableText): the menu bar measures its entries' texts
// again at every layout, each resize of the form included, which for a caption of millions
// of characters took seconds each time. The whole caption stays with the entry for every
// reader.
void SetEntryCaption(QAction *entry, const QString &caption);
QString EntryCaption(const QAction *entry);

// A text list that reports a choice made with the keyboard as a click, as the control
// library's list does. A click below its last entry is a click on the last entry.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

Q_SIGNALS:
    void KeyboardChoice();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // EVENT moved onto the last entry when it lands below it; null when it lands elsewhere.
    std::unique_ptr<QMouseEvent> OntoLastEntry(const QMouseEvent *event) const;
};

// A check list box. A press on an entry, its check mark included, makes that entry current
// first: the toggle of a check mark reports the current entry, which is then the one
// toggled. Qt's list leaves the current entry where it was when the press lands on a check
// mark.
class TCheckListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A tab menu. The mouse wheel over its tab strip leaves the page as it is; Qt's tab bar
// turns the pages with it.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
};

// A text box (a memo). It wraps its lines at word boundaries, and a word longer than a line
// anywhere, as the control library's memo does. Qt lays out such a long word again from its
// start for each line it fills, which makes a text of 400,000 characters without a blank
// take half a minute and one of 4 million about an hour: a memo whose text holds a run of more than
// MaxWordWrappedRun characters without a break opportunity wraps anywhere instead, which
// costs the same for every text. Only such a memo's ordinary words may then break at a
// line's end.
inline constexpr qsizetype MaxWordWrappedRun = 4096;
// The longest stretch of TEXT between two places where a line may break.
qsizetype LongestUnbreakableRun(const QString &text);

// Tab moves the focus on to the next control, as it leaves every other control; it never
// types a tab character.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    // Sets the whole text, choosing the wrapping for it first.
    void SetText(const QString &text);

protected:
    // A paste or a drop of such a long run switches the wrapping before it lands.
    void insertFromMimeData(const QMimeData *source) override;

private:
    void WrapFor(const QString &text);
};

// A date selector, the control library's month calendar: its weeks start on the locale's
// first day of the week and carry no week numbers, and each day name above them is the
// locale's short name drawn whole over its column, never cut at a narrow design width.
class TMonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget *parent = nullptr);
};

// A one-line text field. A text of several lines pasted or dropped into it gives its first
// line only, as the control library's one-line edit takes it; Qt's would take the line
// breaks into its one line.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Pastes the first line of the clipboard's text (MODE: the clipboard or the selection).
    void PasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// TEXT up to its first line break.
QString FirstLine(const QString &text);

// A number field whose text can be any text, as the control library's number field is an
// edit: a text that is no number (letters pasted in, more digits than an integer holds) is
// kept as it was set, typed or pasted, leaves the value where it was, and counts as no
// number wherever the text is read. Typing takes digits, signs and the decimal separator
// only; a paste is taken whole. Every real change of the text is reported, numbers or not.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
    // The step assistive technology takes for its increase and decrease actions: the arrow
    // keys' step. Qt's accessible spin box asks for this property, which its spin box does
    // not have, and without it steps by a tenth of the whole range.
    Q_PROPERTY(int stepSize READ singleStep)
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    // Sets the text as if typed: a number becomes the value, any other text is kept.
    void SetText(const QString &text);
    // Sets the value; the text becomes its decimal form.
    void SetNumber(int value);
    // AT, in the field's coordinates, is on its arrow buttons: a control of their own in the
    // control library, whose mouse is not the field's.
    bool OnArrows(QPoint at) const;

Q_SIGNALS:
    void TextChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

private:
    void ReportChange();

    // A text that is no number, while the value it was set at stays. The spin box asks for
    // the value of each text it is given through a const call, which is where a text is
    // found to be no number.
    mutable QString kept_;
    mutable int keptValue_ = 0;
    QString reported_; // the text of the last change reported
};

} // namespace formrun
