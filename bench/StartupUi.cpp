/*
 * Turns a project into a Qt Designer .ui document and writes the media placeholder picture that
 * document refers to. UiWriter first indexes items by case-folded parent name and records each tab
 * page's origin. It then emits the main window, a client widget whose children are written
 * recursively (tab menus descend into their pages), a menu bar, actions for menu entries and tray
 * buttons, and finally the radio button groups gathered while the items were written.
 * WriteStartupUi saves the placeholder, builds the XML in memory and only then opens the target,
 * so a rejected project leaves the .ui path untouched. Calling Write twice on one UiWriter would
 * index every item twice.
 */
#include "StartupUi.h"

#include "items/ItemLists.h"
#include "project/Conversions.h"
#include "project/Records.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamWriter>

#include <algorithm>
#include <vector>

namespace formrun::bench {
namespace {

// The .ui refers to the placeholder by this bare file name, and WriteStartupUi saves it under the
// same name in the assets directory.
constexpr const char *PlaceholderFile = "media-placeholder.png";

// The mark of a media panel that has not played yet, as the engine draws it.
QImage MediaPlaceholder() {
    // 83 × 72 on a transparent background; media panels show it scaled into an 81 × 73 label.
    QImage image(83, 72, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 48, 220));
    // A dark, mostly opaque rounded body inset 2 pixels on every side.
    p.drawRoundedRect(QRectF(2, 2, 79, 68), 10, 10);
    p.setBrush(QColor(255, 255, 255, 120));
    // Six small translucent rectangles, 12 pixels apart, run along the top (y 6) and bottom (y 61)
    // edges.
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(8 + i * 12, 6, 6, 5));
        p.drawRect(QRectF(8 + i * 12, 61, 6, 5));
    }
    // A white triangle pointing right, centred vertically at y 36.
    QPainterPath play;
    play.moveTo(32, 22);
    play.lineTo(56, 36);
    play.lineTo(32, 50);
    play.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(play);
    p.end();
    return image;
}

// Holds both the project and the XML writer by reference, so both must outlive it.
class UiWriter {
public:
    UiWriter(const TProject &project, QXmlStreamWriter &xml) : project_(project), xml_(xml) {}

    bool Write(QString *error) {
        const THeader &h = project_.Header;
        // Children by parent, in the engine's stacking: pictures come last, above the
        // controls made before them.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < static_cast<int>(project_.ItemTable.size()); ++i) {
                const TItem &item = project_.ItemTable[i];
                // Pass 0 takes every non-image item and pass 1 the images, keeping table order
                // within each pass, so a parent's image children are listed after its other
                // children.
                if ((item.ItemType == ItemImage) != (pass == 1))
                    continue;
                // These kinds are rejected before any XML is written, so a failure leaves the
                // output buffer empty.
                switch (item.ItemType) {
                case ItemWebBrowser:
                case ItemFlash:
                case ItemImageButton:
                    *error = QStringLiteral("item %1: kind %2 has no Designer form").arg(item.Name).arg(item.ItemType);
                    return false;
                default: break;
                }
                // Parent names are case-folded, so an item whose parent is TabSheet2 matches a
                // page named tabsheet2.
                children_[item.ParentName.toCaseFolded()].push_back(i);
                if (item.ItemType == ItemTabMenu) {
                    // A page's origin is the menu's corner plus (5, 24); for example, a menu at
                    // (8, 8) puts its pages at (13, 32).
                    for (const auto &[caption, name] : SplitPages(item.Caption))
                        pageOffsets_.insert(name.toCaseFolded(), {item.X + 5, item.Y + 24});
                }
            }
        }

        xml_.writeStartDocument();
        xml_.writeStartElement(QStringLiteral("ui"));
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
        xml_.writeTextElement(QStringLiteral("class"), QStringLiteral("ProgramForm"));
        StartWidget(QStringLiteral("QMainWindow"), QStringLiteral("ProgramForm"));
        // A zero or negative header size becomes 1.
        Geometry(h.Left, h.Top, std::max(h.Width, 1), std::max(h.Height, 1));
        StringProperty(QStringLiteral("windowTitle"), h.Title);
        Property(QStringLiteral("windowIcon"));
        xml_.writeStartElement(QStringLiteral("iconset"));
        xml_.writeTextElement(QStringLiteral("normaloff"), BuilderFileName(h.Icon));
        xml_.writeEndElement();
        xml_.writeEndElement();

        StartWidget(QStringLiteral("QWidget"), QStringLiteral("ProgramFormClient"));
        BoolProperty(QStringLiteral("autoFillBackground"), true);
        // Only BGType 0 uses the header's BGColor; any other type paints clBtnFace.
        const TColor background = h.BGType == 0 ? *TextToColor(h.BGColor) : *TextToColor(QStringLiteral("clBtnFace"));
        Palette({QStringLiteral("Window")}, ColorToRgb(background));
        // Form children keep their stored coordinates, because the offset is zero.
        Children(QStringLiteral("ProgramForm"), {0, 0});
        xml_.writeEndElement();

        StartWidget(QStringLiteral("QMenuBar"), QStringLiteral("MainMenu1"));
        BoolProperty(QStringLiteral("nativeMenuBar"), false);
        for (const TMenuTopEntry &top : project_.Menu) {
            // Top entries without sub-entries get no QMenu; they are declared as plain actions
            // further down.
            if (top.SubEntries.empty())
                continue;
            StartWidget(QStringLiteral("QMenu"), top.Entry.Name);
            StringProperty(QStringLiteral("title"), top.Entry.Caption);
            for (const TMenuEntryData &sub : top.SubEntries)
                AddAction(sub.Name);
            xml_.writeEndElement();
        }
        // Every top entry goes on the bar; in the .ui format, an addaction naming a QMenu adds
        // that menu, and any other name adds the action of that name.
        for (const TMenuTopEntry &top : project_.Menu)
            AddAction(top.Entry.Name);
        xml_.writeEndElement();

        // Declares the actions the menus and the bar reference: childless top entries and every
        // sub-entry, then each tray button as an action carrying the trayEntry flag.
        for (const TMenuTopEntry &top : project_.Menu) {
            if (top.SubEntries.empty())
                Action(top.Entry.Name, top.Entry.Caption, false);
            for (const TMenuEntryData &sub : top.SubEntries)
                Action(sub.Name, sub.Caption, false);
        }
        for (const TItem &item : project_.ItemTable) {
            if (item.ItemType == ItemTrayButton)
                Action(item.Name, item.Caption, true);
        }
        xml_.writeEndElement(); // the main window

        // Button groups are collected while Children writes radio groups, so this block must come
        // after the main window.
        if (!buttonGroups_.isEmpty()) {
            xml_.writeStartElement(QStringLiteral("buttongroups"));
            for (const QString &group : buttonGroups_) {
                xml_.writeEmptyElement(QStringLiteral("buttongroup"));
                xml_.writeAttribute(QStringLiteral("name"), group);
            }
            xml_.writeEndElement();
        }
        xml_.writeEndElement(); // ui
        xml_.writeEndDocument();
        return true;
    }

private:
    // Leaves the widget element open; the caller closes it after adding properties and children.
    void StartWidget(const QString &cls, const QString &name) {
        xml_.writeStartElement(QStringLiteral("widget"));
        xml_.writeAttribute(QStringLiteral("class"), cls);
        xml_.writeAttribute(QStringLiteral("name"), name);
    }

    // Leaves the property element open for the caller to write the value and the closing tag.
    void Property(const QString &name) {
        xml_.writeStartElement(QStringLiteral("property"));
        xml_.writeAttribute(QStringLiteral("name"), name);
    }

    void StringProperty(const QString &name, const QString &value) {
        Property(name);
        xml_.writeTextElement(QStringLiteral("string"), value);
        xml_.writeEndElement();
    }

    void BoolProperty(const QString &name, bool value) {
        Property(name);
        xml_.writeTextElement(QStringLiteral("bool"), value ? QStringLiteral("true") : QStringLiteral("false"));
        xml_.writeEndElement();
    }

    void NumberProperty(const QString &name, qint64 value) {
        Property(name);
        xml_.writeTextElement(QStringLiteral("number"), QString::number(value));
        xml_.writeEndElement();
    }

    void EnumProperty(const QString &name, const QString &value) {
        Property(name);
        xml_.writeTextElement(QStringLiteral("enum"), value);
        xml_.writeEndElement();
    }

    void Geometry(int x, int y, int width, int height) {
        Property(QStringLiteral("geometry"));
        xml_.writeStartElement(QStringLiteral("rect"));
        xml_.writeTextElement(QStringLiteral("x"), QString::number(x));
        xml_.writeTextElement(QStringLiteral("y"), QString::number(y));
        xml_.writeTextElement(QStringLiteral("width"), QString::number(width));
        xml_.writeTextElement(QStringLiteral("height"), QString::number(height));
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    // ROLES set to RGB in every colour group, as QPalette::setColor(role, colour) does.
    void Palette(const QStringList &roles, uint32_t rgb) {
        Property(QStringLiteral("palette"));
        xml_.writeStartElement(QStringLiteral("palette"));
        // Every role gets the same solid, opaque colour in all three groups; for example, rgb
        // 0x1E6EAA gives red 30, green 110, blue 170.
        for (const char *group : {"active", "inactive", "disabled"}) {
            xml_.writeStartElement(QLatin1String(group));
            for (const QString &role : roles) {
                xml_.writeStartElement(QStringLiteral("colorrole"));
                xml_.writeAttribute(QStringLiteral("role"), role);
                xml_.writeStartElement(QStringLiteral("brush"));
                xml_.writeAttribute(QStringLiteral("brushstyle"), QStringLiteral("SolidPattern"));
                xml_.writeStartElement(QStringLiteral("color"));
                xml_.writeAttribute(QStringLiteral("alpha"), QStringLiteral("255"));
                xml_.writeTextElement(QStringLiteral("red"), QString::number((rgb >> 16) & 0xFF));
                xml_.writeTextElement(QStringLiteral("green"), QString::number((rgb >> 8) & 0xFF));
                xml_.writeTextElement(QStringLiteral("blue"), QString::number(rgb & 0xFF));
                xml_.writeEndElement();
                xml_.writeEndElement();
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    // The item's font and its colour on the three text roles.
    void Font(const TItem &item) {
        const TFontData &f = item.Font;
        Property(QStringLiteral("font"));
        xml_.writeStartElement(QStringLiteral("font"));
        // Family and point size are omitted when unset, leaving Qt's defaults, while the four
        // style flags are always written.
        if (!f.Name.isEmpty())
            xml_.writeTextElement(QStringLiteral("family"), f.Name);
        if (f.Size > 0)
            xml_.writeTextElement(QStringLiteral("pointsize"), QString::number(f.Size));
        const auto flag = [this](const char *name, bool on) {
            xml_.writeTextElement(QLatin1String(name), on ? QStringLiteral("true") : QStringLiteral("false"));
        };
        flag("bold", f.Bold);
        flag("italic", f.Italic);
        flag("underline", f.Underline);
        flag("strikeout", f.StrikeOut);
        xml_.writeEndElement();
        xml_.writeEndElement();
        // A second property, a palette, follows the font so text roles take the font colour.
        Palette({QStringLiteral("WindowText"), QStringLiteral("Text"), QStringLiteral("ButtonText")}, ColorToRgb(f.Color));
    }

    void ToolTip(const TItem &item) {
        // Empty or whitespace-only hints produce no tool tip.
        if (!item.Hint.trimmed().isEmpty())
            StringProperty(QStringLiteral("toolTip"), item.Hint);
    }

    void ListEntry(const QString &text, std::optional<bool> checked) {
        xml_.writeStartElement(QStringLiteral("item"));
        StringProperty(QStringLiteral("text"), text);
        // Plain list entries pass nullopt and get no check state.
        if (checked)
            EnumProperty(QStringLiteral("checkState"), *checked ? QStringLiteral("Checked") : QStringLiteral("Unchecked"));
        xml_.writeEndElement();
    }

    void AddAction(const QString &name) {
        xml_.writeEmptyElement(QStringLiteral("addaction"));
        xml_.writeAttribute(QStringLiteral("name"), name);
    }

    void Action(const QString &name, const QString &text, bool tray) {
        xml_.writeStartElement(QStringLiteral("action"));
        xml_.writeAttribute(QStringLiteral("name"), name);
        StringProperty(QStringLiteral("text"), text);
        if (tray) {
            // stdset 0 marks trayEntry as a dynamic property rather than a standard QAction one.
            xml_.writeStartElement(QStringLiteral("property"));
            xml_.writeAttribute(QStringLiteral("name"), QStringLiteral("trayEntry"));
            xml_.writeAttribute(QStringLiteral("stdset"), QStringLiteral("0"));
            xml_.writeTextElement(QStringLiteral("bool"), QStringLiteral("true"));
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    // The widgets whose parent is PARENT, placed relative to its origin at OFFSET in form
    // coordinates (a tab page's origin is 5 right of and 24 below its menu's corner).
    void Children(const QString &parent, QPoint offset) {
        // Children come out in the order Write recorded them; a parent with no recorded children
        // writes nothing.
        for (const int i : children_.value(parent.toCaseFolded()))
            Item(project_.ItemTable[i], offset);
    }

    void Item(const TItem &item, QPoint offset) {
        // Converts form coordinates to the parent's; an item at form (425, 36) on a page whose
        // origin is (13, 32) is placed at (412, 4).
        const int left = item.X - offset.x(), top = item.Y - offset.y();
        // Every case opens one top-level widget, and the shared code after the switch adds tool
        // tip and geometry and then closes it; the default case returns first because it opened
        // none.
        switch (item.ItemType) {
        case ItemButton:
            StartWidget(QStringLiteral("QPushButton"), item.Name);
            StringProperty(QStringLiteral("text"), item.Caption);
            Font(item);
            break;
        case ItemImage:
            StartWidget(QStringLiteral("QLabel"), item.Name);
            // Scaled contents stretch the picture to the item's size.
            BoolProperty(QStringLiteral("scaledContents"), true);
            Property(QStringLiteral("pixmap"));
            xml_.writeTextElement(QStringLiteral("pixmap"), BuilderFileName(item.Location));
            xml_.writeEndElement();
            break;
        case ItemLabel:
            StartWidget(QStringLiteral("QLabel"), item.Name);
            Font(item);
            StringProperty(QStringLiteral("text"), item.Caption);
            EnumProperty(QStringLiteral("textFormat"), QStringLiteral("Qt::PlainText"));
            break;
        case ItemRadioGroup: {
            StartWidget(QStringLiteral("QGroupBox"), item.Name);
            StringProperty(QStringLiteral("title"), item.Caption);
            Font(item);
            // The radio buttons of one item share a button group named after it; the group is
            // declared at the end of the document.
            const QString group = item.Name + QStringLiteral("_group");
            buttonGroups_ << group;
            xml_.writeStartElement(QStringLiteral("layout"));
            xml_.writeAttribute(QStringLiteral("class"), QStringLiteral("QVBoxLayout"));
            xml_.writeAttribute(QStringLiteral("name"), item.Name + QStringLiteral("_layout"));
            // One radio button per entry, named like Item5_0, Item5_1; only the entry at Index is
            // checked, so an out-of-range Index checks none.
            const QStringList entries = SplitList(item.Location);
            for (int e = 0; e < entries.size(); ++e) {
                xml_.writeStartElement(QStringLiteral("item"));
                StartWidget(QStringLiteral("QRadioButton"), QStringLiteral("%1_%2").arg(item.Name).arg(e));
                StringProperty(QStringLiteral("text"), entries[e]);
                if (e == item.Index)
                    BoolProperty(QStringLiteral("checked"), true);
                xml_.writeStartElement(QStringLiteral("attribute"));
                xml_.writeAttribute(QStringLiteral("name"), QStringLiteral("buttonGroup"));
                xml_.writeTextElement(QStringLiteral("string"), group);
                xml_.writeEndElement();
                xml_.writeEndElement(); // widget
                xml_.writeEndElement(); // item
            }
            xml_.writeEndElement(); // layout
            break;
        }
        case ItemCheckBox:
            StartWidget(QStringLiteral("QCheckBox"), item.Name);
            StringProperty(QStringLiteral("text"), item.Caption);
            // AutoPlay holds the check box's initial state.
            BoolProperty(QStringLiteral("checked"), item.AutoPlay);
            Font(item);
            break;
        case ItemTextBox: {
            StartWidget(QStringLiteral("QPlainTextEdit"), item.Name);
            StringProperty(QStringLiteral("plainText"), item.Caption);
            Font(item);
            // Location holds the scroll-bar code, and text that doesn't parse counts as 0. Code 0
            // shows the vertical bar, 1 the horizontal bar, 2 both, and any other number neither.
            const int bars = TextToInteger(item.Location).value_or(0);
            const bool vertical = bars == 0 || bars == 2, horizontal = bars == 1 || bars == 2;
            EnumProperty(QStringLiteral("verticalScrollBarPolicy"),
                         vertical ? QStringLiteral("Qt::ScrollBarAlwaysOn") : QStringLiteral("Qt::ScrollBarAlwaysOff"));
            EnumProperty(QStringLiteral("horizontalScrollBarPolicy"),
                         horizontal ? QStringLiteral("Qt::ScrollBarAlwaysOn") : QStringLiteral("Qt::ScrollBarAlwaysOff"));
            break;
        }
        case ItemDropDown: {
            StartWidget(QStringLiteral("QComboBox"), item.Name);
            BoolProperty(QStringLiteral("editable"), false);
            Font(item);
            const QStringList entries = SplitList(item.Location);
            for (const QString &e : entries)
                ListEntry(e, std::nullopt);
            // An Index outside the list leaves no entry selected (−1).
            NumberProperty(QStringLiteral("currentIndex"), item.Index >= 0 && item.Index < entries.size() ? item.Index : -1);
            break;
        }
        case ItemTabMenu: {
            StartWidget(QStringLiteral("QTabWidget"), item.Name);
            Font(item);
            const auto pages = SplitPages(item.Caption);
            for (const auto &[caption, name] : pages) {
                StartWidget(QStringLiteral("QWidget"), name);
                xml_.writeStartElement(QStringLiteral("attribute"));
                xml_.writeAttribute(QStringLiteral("name"), QStringLiteral("title"));
                xml_.writeTextElement(QStringLiteral("string"), caption);
                xml_.writeEndElement();
                // Page children are placed relative to the page origin that Write recorded.
                Children(name, pageOffsets_.value(name.toCaseFolded()));
                xml_.writeEndElement();
            }
            // An out-of-range Index leaves currentIndex unwritten.
            if (item.Index >= 0 && item.Index < static_cast<int>(pages.size()))
                NumberProperty(QStringLiteral("currentIndex"), item.Index);
            break;
        }
        case ItemCheckListBox:
            StartWidget(QStringLiteral("QListWidget"), item.Name);
            Font(item);
            // Each entry carries its own check state.
            for (const auto &[checked, text] : SplitCheckedList(item.Caption))
                ListEntry(text, checked);
            break;
        case ItemTextField:
            StartWidget(QStringLiteral("QLineEdit"), item.Name);
            StringProperty(QStringLiteral("text"), item.Caption);
            Font(item);
            break;
        case ItemNumberField:
            StartWidget(QStringLiteral("QSpinBox"), item.Name);
            // The spin box accepts the whole 32-bit range.
            NumberProperty(QStringLiteral("minimum"), INT32_MIN);
            NumberProperty(QStringLiteral("maximum"), INT32_MAX);
            Font(item);
            break;
        // Calendars get no font or palette.
        case ItemDateSelector: StartWidget(QStringLiteral("QCalendarWidget"), item.Name); break;
        case ItemTextList:
            StartWidget(QStringLiteral("QListWidget"), item.Name);
            Font(item);
            for (const QString &e : SplitList(item.Caption))
                ListEntry(e, std::nullopt);
            break;
        case ItemMediaPlayer:
            // A near-black panel with a centred label showing the placeholder; the label is closed
            // inside this case, so the shared tail applies to the frame.
            StartWidget(QStringLiteral("QFrame"), item.Name);
            EnumProperty(QStringLiteral("frameShape"), QStringLiteral("QFrame::NoFrame"));
            BoolProperty(QStringLiteral("autoFillBackground"), true);
            Palette({QStringLiteral("Window")}, 0x010101);
            StartWidget(QStringLiteral("QLabel"), item.Name + u'_');
            BoolProperty(QStringLiteral("scaledContents"), true);
            Property(QStringLiteral("pixmap"));
            xml_.writeTextElement(QStringLiteral("pixmap"), QLatin1String(PlaceholderFile));
            xml_.writeEndElement();
            // Centres the 81 × 73 label; in a 130 × 40 form cell that gives (25, −16), so the
            // label extends past the panel's top and bottom.
            Geometry(item.Width / 2 - 81 / 2, item.Height / 2 - 73 / 2, 81, 73);
            xml_.writeEndElement();
            break;
        default: return; // tray buttons are actions; kind 15 and unknown kinds make nothing
        }
        ToolTip(item);
        // Geometry comes last, after the kind-specific properties and children.
        Geometry(left, top, item.Width, item.Height);
        xml_.writeEndElement();
    }

    const TProject &project_;
    QXmlStreamWriter &xml_;
    QMap<QString, std::vector<int>> children_; // item indexes by case-folded parent name
    QMap<QString, QPoint> pageOffsets_;         // a tab page's origin in form coordinates
    // Filled by radio groups in Item and written after the main window.
    QStringList buttonGroups_;
};

} // namespace

// Saves the placeholder into ASSETS first; any failure returns false with ERROR set.
bool WriteStartupUi(const TProject &project, const QString &assets, const QString &uiPath, QString *error) {
    if (!MediaPlaceholder().save(QDir(assets).filePath(QLatin1String(PlaceholderFile)), "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(QLatin1String(PlaceholderFile));
        return false;
    }
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Indents the XML by one space per level.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    // Write fails only for item kinds that have no Designer form.
    if (!UiWriter(project, xml).Write(error))
        return false;
    QFile file(uiPath);
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write %1").arg(uiPath);
        return false;
    }
    return true;
}

} // namespace formrun::bench
