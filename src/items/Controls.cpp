#include "items/Controls.h"

#include "items/AccessibleNames.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QWheelEvent>

#include <algorithm>

namespace formrun {

qsizetype LongestUnbreakableRun(const QString &text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype longest = 0;
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        longest = std::max(longest, at - last);
        last = at;
    }
    return std::max(longest, text.size() - last);
}

namespace {

// Most texts are far shorter than the bound: nothing to look for in them.
bool HoldsOverlongRun(const QString &text) {
    return text.size() > MaxWordWrappedRun && LongestUnbreakableRun(text) > MaxWordWrappedRun;
}

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

void TMemo::WrapFor(const QString &text) {
    setWordWrapMode(HoldsOverlongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::SetText(const QString &text) {
    WrapFor(text);
    setPlainText(text);
}

void TMemo::insertFromMimeData(const QMimeData *source) {
    if (source && source->hasText() && wordWrapMode() != QTextOption::WrapAnywhere && HoldsOverlongRun(source->text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QPlainTextEdit::insertFromMimeData(source);
}

QString WithoutAcceleratorMarks(const QString &caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i; // "&x" shows "x", "&&" shows "&"
        }
        shown += caption[i];
    }
    return shown;
}

QString DrawableText(const QString &text) {
    if (text.size() <= MaxShownLineLength)
        return text;
    QString shown;
    qsizetype lineStart = 0;
    while (lineStart <= text.size() && shown.size() < MaxShownLength) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const qsizetype length = std::min(lineEnd - lineStart, MaxShownLineLength);
        shown += QStringView(text).mid(lineStart, std::min(length, MaxShownLength - shown.size()));
        if (lineEnd < text.size() && shown.size() < MaxShownLength)
            shown += u'\n';
        lineStart = lineEnd + 1;
    }
    return shown;
}

void TListEntryDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.size() > MaxShownLineLength)
        option->text = DrawableText(option->text);
}

QSize TListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize hint = TListEntryDelegate::sizeHint(option, index);
    if (!height_ || font_ != option.font) {
        font_ = option.font;
        // The style lays a row's text out with the font's leading below it: the row holds
        // that too, so that the text set on the row's bottom keeps its baseline the full
        // ascent down.
        height_ = FullLineMetrics(option.font).Height() + std::max(0, QFontMetrics(option.font).leading());
    }
    int height = *height_;
    // A check list's row holds its check box whole as well.
    if (index.data(Qt::CheckStateRole).isValid()) {
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        height = std::max(height, style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    }
    hint.setHeight(height);
    return hint;
}

void TListRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    TListEntryDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignBottom;
}

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent) {
    setItemDelegate(new TListRowDelegate(this));
    // Watched before the list's own handling of its keys, which this one replaces for the
    // arrows and the keys that close the list on its highlighted entry.
    view()->installEventFilter(this);
}

void TComboBox::showPopup() {
    QComboBox::showPopup();
    QWidget *popup = view()->window();
    if (popup == window() || !popup->isVisible())
        return;
    const QRect screen = this->screen()->availableGeometry();
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    QPoint at(corner.x(), corner.y() + height());
    if (at.y() + popup->height() > screen.bottom() + 1) {
        // No room below: above it, or where Qt put it when there is no room above either.
        at.setY(corner.y() - popup->height() >= screen.top() ? corner.y() - popup->height() : popup->y());
    }
    if (popup->width() <= screen.width())
        at.setX(std::clamp(at.x(), screen.left(), screen.right() + 1 - popup->width()));
    popup->move(at);
}

namespace {

// The keys that close an opened list on its highlighted entry. The list takes them before
// they become key presses, as shortcuts.
bool ClosesOnHighlighted(const QKeyEvent *key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4: return modifiers == Qt::NoModifier;
    case Qt::Key_Down: return modifiers == Qt::AltModifier;
    default: return false;
    }
}

} // namespace

bool TComboBox::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view() || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QModelIndex highlighted = view()->currentIndex();
    if (event->type() == QEvent::ShortcutOverride) {
        if (!ClosesOnHighlighted(key))
            return QComboBox::eventFilter(watched, event);
        key->accept();
        hidePopup();
        if (highlighted.isValid() && highlighted.row() != currentIndex())
            Choose(highlighted.row());
        return true;
    }
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || count() == 0)
        return QComboBox::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A step from the highlighted entry (the pointer may have moved it), which stops at
        // the ends of the list.
        const int from = highlighted.isValid() ? highlighted.row() : currentIndex();
        const int to = std::clamp(from + (key->key() == Qt::Key_Down ? 1 : -1), 0, count() - 1);
        view()->setCurrentIndex(model()->index(to, modelColumn(), rootModelIndex()));
        if (to != currentIndex())
            Choose(to);
        return true;
    }
    default:
        return QComboBox::eventFilter(watched, event);
    }
}

void TComboBox::Choose(int row) {
    setCurrentIndex(row);
    Q_EMIT activated(row);
}

void TComboBox::initStyleOption(QStyleOptionComboBox *option) const {
    QComboBox::initStyleOption(option);
    if (option->currentText.size() > MaxShownLineLength)
        option->currentText = DrawableText(option->currentText);
}

TLabel::TLabel(QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setLayoutDirection(Qt::LeftToRight);
}

void TLabel::SetCaption(const QString &caption) {
    caption_ = caption;
    // The caption stays whole for every reader; only what is drawn is cut.
    setText(DrawableText(WithoutAcceleratorMarks(caption)));
    NameAfterCaption();
}

void TLabel::SetFocusControl(QWidget *control) {
    setBuddy(control);
    NameAfterCaption();
}

void TLabel::NameAfterCaption() {
    const QString name = SpokenCaption(caption_);
    setAccessibleName(name);
    if (accelerator_)
        releaseShortcut(accelerator_);
    accelerator_ = 0;
    if (QWidget *control = buddy()) {
        control->setAccessibleName(name);
        // The shown text has no marks left, so the label itself holds none: the form's
        // keyboard hands this one to the focus control.
        const QKeySequence key = QKeySequence::mnemonic(caption_);
        if (!key.isEmpty())
            accelerator_ = grabShortcut(key);
    }
}

const LineMetrics &TLabel::Line() const {
    if (!line_)
        line_ = FullLineMetrics(font());
    return *line_;
}

QSize TLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int lines = int(text().count(u'\n')) + 1;
    hint.setHeight(lines * Line().Height() + margins.top() + margins.bottom() + 2 * margin());
    return hint;
}

void TLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        line_.reset();
    QLabel::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const LineMetrics &line = Line();
    // Qt puts a baseline its own ascent below the top it is given, the control library the
    // font's full ascent: the difference moves each line down. Nothing clips a line to its
    // own height; the widget's edges clip what does not fit.
    const int shift = line.Ascent - QFontMetrics(font()).ascent();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceLeftToRight;
    const QString shown = text();
    int top = area.top();
    for (qsizetype start = 0; start <= shown.size() && top < area.bottom() + 1; top += line.Height()) {
        qsizetype end = shown.indexOf(u'\n', start);
        if (end < 0)
            end = shown.size();
        const QRect lineArea(area.left(), top + shift, area.width(), line.Height());
        style()->drawItemText(&painter, lineArea, flags, palette(), isEnabled(), shown.mid(start, end - start), foregroundRole());
        start = end + 1;
    }
}

void SetTabCaption(QTabWidget *tabs, int index, const QString &caption) {
    tabs->setTabText(index, DrawableText(caption));
    tabs->tabBar()->setTabData(index, caption);
}

QString TabCaption(const QTabWidget *tabs, int index) {
    const QVariant caption = tabs->tabBar()->tabData(index);
    return caption.isValid() ? caption.toString() : tabs->tabText(index);
}

void SetEntryCaption(QAction *entry, const QString &caption) {
    entry->setData(caption);
    entry->setText(DrawableText(caption)); // a menu's title is its entry's text
}

QString EntryCaption(const QAction *entry) {
    const QVariant caption = entry->data();
    return caption.isValid() ? caption.toString() : entry->text();
}

void TButton::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // A held key clicks once, as a held Space does.
    if (!event->isAutoRepeat())
        click();
    event->accept();
}

void TListBox::keyPressEvent(QKeyEvent *event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        Q_EMIT KeyboardChoice();
}

std::unique_ptr<QMouseEvent> TListBox::OntoLastEntry(const QMouseEvent *event) const {
    const QPoint at = event->position().toPoint();
    if (count() == 0 || indexAt(at).isValid())
        return nullptr;
    const QRect last = visualItemRect(item(count() - 1));
    if (at.y() <= last.bottom())
        return nullptr;
    const QPointF onto(std::clamp(at.x(), last.left(), last.right()), last.center().y());
    auto moved = std::make_unique<QMouseEvent>(event->type(), onto, event->scenePosition() + (onto - event->position()),
                                               event->globalPosition(), event->button(), event->buttons(),
                                               event->modifiers(), event->pointingDevice());
    moved->setTimestamp(event->timestamp());
    return moved;
}

void TListBox::mousePressEvent(QMouseEvent *event) {
    const auto moved = OntoLastEntry(event);
    QListWidget::mousePressEvent(moved ? moved.get() : event);
    if (moved)
        event->setAccepted(moved->isAccepted());
}

void TListBox::mouseReleaseEvent(QMouseEvent *event) {
    const auto moved = OntoLastEntry(event);
    QListWidget::mouseReleaseEvent(moved ? moved.get() : event);
    if (moved)
        event->setAccepted(moved->isAccepted());
}

void TListBox::mouseDoubleClickEvent(QMouseEvent *event) {
    const auto moved = OntoLastEntry(event);
    QListWidget::mouseDoubleClickEvent(moved ? moved.get() : event);
    if (moved)
        event->setAccepted(moved->isAccepted());
}

void TCheckListBox::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index != currentIndex())
            setCurrentIndex(index);
    }
    QListWidget::mousePressEvent(event);
}

namespace {

// The strip of a tab menu, which the wheel does not turn.
class TTabStrip : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

} // namespace

namespace {

// The calendar's own cells, with the day names drawn centred over their whole column and
// past its edges rather than cut: the calendar's cells keep a margin and shorten a text
// that does not fit, which left "W…" of a "Wed" at a design width.
class DayNamesDelegate : public QItemDelegate {
public:
    DayNamesDelegate(QCalendarWidget *calendar) : QItemDelegate(calendar), calendar_(calendar) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        if (index.row() != 0 || calendar_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader) {
            QItemDelegate::paint(painter, option, index);
            return;
        }
        const QStyleOptionViewItem cell = setOptions(index, option);
        drawBackground(painter, cell, index);
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
        painter->drawText(cell.rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    QCalendarWidget *calendar_;
};

} // namespace

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent) {
    // Set up as the tab widget sets up the strip it makes itself, so that it looks the same.
    auto *strip = new TTabStrip(this);
    strip->setObjectName(tabBar()->objectName());
    strip->setDrawBase(tabBar()->drawBase());
    setTabBar(strip);
}

void TGroupBox::paintEvent(QPaintEvent *) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
    // The caption starts 8 pixels in; the frame's top line lies half a line of its font down.
    QRect caption;
    if (!option.text.isEmpty())
        caption = QRect(QPoint(8, 0), metrics.size(flags, option.text));
    const int top = metrics.height() / 2 - 1;
    // The frame is etched: a light rectangle one pixel right of and below a dark one. It
    // breaks where the caption stands, and whatever lies beneath shows through there.
    painter.save();
    painter.setClipRegion(QRegion(rect()) - QRegion(caption));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(QRect(1, top + 1, width() - 2, height() - top - 2));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(QRect(0, top, width() - 2, height() - top - 2));
    painter.restore();
    if (!caption.isEmpty())
        style()->drawItemText(&painter, caption, flags, palette(), isEnabled(), option.text, QPalette::WindowText);
}

TMonthCalendar::TMonthCalendar(QWidget *parent) : QCalendarWidget(parent) {
    setFirstDayOfWeek(locale().firstDayOfWeek());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    if (auto *days = findChild<QTableView *>())
        days->setItemDelegate(new DayNamesDelegate(this));
}

QString FirstLine(const QString &text) {
    const auto end = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    return text.left(end - text.begin());
}

void TEdit::PasteFirstLine(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (isReadOnly() || (clip.isEmpty() && !hasSelectedText()))
        return;
    insert(FirstLine(clip));
}

void TEdit::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteFirstLine();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event) {
    // The middle button pastes the selection where the window system has one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        deselect();
        PasteFirstLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = createStandardContextMenu();
    // The menu's paste entry is the one that pastes: it pastes the first line instead.
    for (QAction *action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, [this] { PasteFirstLine(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::dropEvent(QDropEvent *event) {
    const QMimeData *source = event->mimeData();
    if (!source || !source->hasText() || FirstLine(source->text()) == source->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstLine;
    firstLine.setText(FirstLine(source->text()));
    QDropEvent cut(event->position(), event->possibleActions(), &firstLine, event->buttons(), event->modifiers(), event->type());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}

TSpinEdit::TSpinEdit(QWidget *parent) : QSpinBox(parent), reported_(lineEdit()->text()) {
    // Typing changes the editor's text; the arrows and values set in code change it with
    // the editor's signals blocked and report through the spin box instead. Either way a
    // change is reported once.
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::ReportChange);
    connect(this, &QSpinBox::textChanged, this, &TSpinEdit::ReportChange);
    // Once the value moves (the arrows, a number typed), the kept text is gone for good.
    connect(this, &QSpinBox::valueChanged, this, [this] { kept_.clear(); });
}

void TSpinEdit::SetText(const QString &text) {
    if (lineEdit()->text() == text)
        return;
    QString candidate = text;
    int pos = 0;
    if (QSpinBox::validate(candidate, pos) == QValidator::Acceptable) {
        kept_.clear();
        lineEdit()->setText(text);
        interpretText();
    } else {
        kept_ = text;
        keptValue_ = value();
        lineEdit()->setText(text);
    }
}

void TSpinEdit::SetNumber(int value) {
    kept_.clear();
    // The editor shows the number again even when the value stays (after a kept text); the
    // spin box reports that only for a new value.
    setValue(value);
    ReportChange();
}

void TSpinEdit::ReportChange() {
    if (lineEdit()->text() == reported_)
        return;
    reported_ = lineEdit()->text();
    Q_EMIT TextChanged();
}

bool TSpinEdit::OnArrows(QPoint at) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, at, this);
    return hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown;
}

void TSpinEdit::keyPressEvent(QKeyEvent *event) {
    // A key that types a character types only what a number is written with; control keys,
    // shortcuts (a paste among them) and the arrows go on as usual.
    const QString typed = event->text();
    const bool typesCharacter = !typed.isEmpty() && typed.front() >= u' ' &&
                                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typesCharacter) {
        const QString separator = locale().decimalPoint();
        const bool numeric = std::all_of(typed.begin(), typed.end(), [&](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || separator.contains(c);
        });
        if (!numeric) {
            event->accept();
            return;
        }
    }
    QSpinBox::keyPressEvent(event);
}

// Every text stands; whether it is a number is valueFromText's to say.
QValidator::State TSpinEdit::validate(QString &, int &) const { return QValidator::Acceptable; }

int TSpinEdit::valueFromText(const QString &text) const {
    QString candidate = text;
    int pos = 0;
    if (QSpinBox::validate(candidate, pos) == QValidator::Acceptable) {
        kept_.clear();
        return QSpinBox::valueFromText(text);
    }
    if (kept_.isNull() || text != kept_) {
        kept_ = text;
        keptValue_ = value();
    }
    return keptValue_;
}

QString TSpinEdit::textFromValue(int value) const {
    if (!kept_.isNull() && value == keptValue_)
        return kept_;
    return QSpinBox::textFromValue(value);
}

} // namespace formrun
