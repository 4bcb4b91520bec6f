// startup_codegen: the two build steps of the 200-item start-up benchmark.
//
//   startup_codegen project DIR          writes DIR/project.json and the files it names
//   startup_codegen code PROJECT DIR OUT  writes OUT, a C++ program that builds PROJECT's
//                                         window directly in code (files named by PROJECT
//                                         are taken from DIR and compiled in)
//   startup_codegen ui PROJECT DIR OUT    writes OUT, the same window as a Qt Designer form
//                                         for QUiLoader (files named by PROJECT stay in DIR)
//
// The program written by "code" is what a person would write by hand for this one window:
// the same widgets with the same properties, in the same order and stacking, shown until
// its first frame is painted, grabbed as a PNG into the file named by its first argument (as
// `formrun --screenshot` does), then closed. It reads nothing at run time, so its start-up is the floor for an engine that
// reads its form from data. The project is read the way formrun reads it (through the
// project text the package carries), and whatever the program could not build the same
// way stops the generator instead of being left out.

#include "StartupProject.h"
#include "StartupUi.h"

#include "Formpack.h"
#include "project/FileSectionPlan.h"
#include "items/ItemLists.h"
#include "platform/CodePage.h"
#include "platform/CompatibleFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace formrun::bench {
namespace {

struct GenerateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString &why) { throw GenerateError(why.toStdString()); }

// A C++ expression for TEXT: a QStringLiteral, or QString() when empty.
QString Literal(const QString &text) {
    if (text.isEmpty())
        return QStringLiteral("QString()");
    QString out = QStringLiteral("QStringLiteral(\"");
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        // Never a "%" in the generated code: its fragments are put together with arg().
        case '%': out += QStringLiteral("\\045"); break;
        default:
            if (c >= 0x20 && c < 0x7f)
                out += QChar(static_cast<char16_t>(c));
            else
                out += QStringLiteral("\\U%1").arg(static_cast<uint>(c), 8, 16, QLatin1Char('0'));
        }
    }
    return out + QStringLiteral("\")");
}

QString Bool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString Rgb(TColor color) { return QStringLiteral("0x%1").arg(ColorToRgb(color) & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

// BYTES as the initializer of an unsigned char array.
QString ByteArrayInitializer(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size() * 5);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0)
            out += QStringLiteral("\n    ");
        out += QStringLiteral("%1,").arg(static_cast<uchar>(bytes[i]));
    }
    return out;
}

// The fixed part of every generated program: the helpers a hand-written window would have.
constexpr const char *Prelude = R"(
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <functional>
#include <utility>

namespace {

// Runs THEN once, in the event loop turn after the watched widget's first paint: a window
// counts as shown when it has drawn its first frame, not when show() returned.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(std::function<void()> then) : then_(std::move(then)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && then_)
            QTimer::singleShot(0, this, std::exchange(then_, nullptr));
        return false;
    }

private:
    std::function<void()> then_;
};

// FAMILIES in order of preference; PIXEL_SIZE is the design's size at 96 dots per inch.
void ApplyFont(QWidget *w, const QStringList &families, int pixelSize, bool bold, bool italic, bool underline,
               bool strikeOut, QRgb color) {
    QFont font = w->font();
    if (!families.isEmpty())
        font.setFamilies(families);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    w->setFont(font);
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor::fromRgb(color));
    w->setPalette(palette);
}

QPixmap Picture(const unsigned char *bytes, int size) {
    QImage image;
    image.loadFromData(bytes, size);
    return QPixmap::fromImage(image);
}

QIcon Icon(const unsigned char *bytes, int size) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), size);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QIcon icon;
    do {
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

// The mark of a media panel that has not played yet.
QPixmap MediaPlaceholder() {
    QImage image(83, 72, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 48, 220));
    p.drawRoundedRect(QRectF(2, 2, 79, 68), 10, 10);
    p.setBrush(QColor(255, 255, 255, 120));
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(8 + i * 12, 6, 6, 5));
        p.drawRect(QRectF(8 + i * 12, 61, 6, 5));
    }
    QPainterPath play;
    play.moveTo(32, 22);
    play.lineTo(56, 36);
    play.lineTo(32, 50);
    play.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(play);
    p.end();
    return QPixmap::fromImage(image);
}
)";

class Generator {
public:
    Generator(const TProject &project, const QString &assets) : project_(project), assets_(assets) {}

    QString Run() {
        CheckSupported();
        const QString window = Window();
        QString items;
        // Pictures come last, as the engine creates them once their files are out of the
        // package: they stack above the controls made before them.
        for (int i = 0; i < static_cast<int>(project_.ItemTable.size()); ++i) {
            if (project_.ItemTable[i].ItemType != ItemImage)
                items += Item(i);
        }
        for (int i = 0; i < static_cast<int>(project_.ItemTable.size()); ++i) {
            if (project_.ItemTable[i].ItemType == ItemImage)
                items += Item(i);
        }

        QString out = QStringLiteral("// Generated by startup_codegen: do not edit.\n");
        out += QString::fromUtf8(Prelude);
        out += data_;
        out += QStringLiteral("\n} // namespace\n\nint main(int argc, char *argv[]) {\n");
        out += QStringLiteral("    QApplication app(argc, argv);\n");
        for (const QString &file : fontFiles_)
            out += QStringLiteral("    QFontDatabase::addApplicationFont(%1);\n").arg(Literal(file));
        out += window;
        if (needsPlaceholder_)
            out += QStringLiteral("    const QPixmap placeholder = MediaPlaceholder();\n");
        out += QStringLiteral("    QWidget *pages[%1] = {};\n").arg(std::max(1, static_cast<int>(pages_.size())));
        out += items;
        out += QStringLiteral(R"(
    int exitCode = 0;
    AfterFirstPaint grabber([&] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QSaveFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window.png"));
        if (!client->grab().toImage().save(&buffer, "PNG") || !file.open(QIODevice::WriteOnly) ||
            file.write(png) != png.size() || !file.commit())
            exitCode = 1;
        window.close();
        app.quit();
    });
    client->installEventFilter(&grabber);
    window.show();
    app.exec();
    return exitCode;
}
)");
        return out;
    }

private:
    void CheckSupported() const {
        const THeader &h = project_.Header;
        if (project_.Failure)
            Fail(QStringLiteral("the project does not load: line %1: %2").arg(project_.Failure->Line).arg(project_.Failure->Reason));
        if (h.BGType != 0 && h.BGType != 2)
            Fail(QStringLiteral("background kind %1 is not generated").arg(h.BGType));
        if (h.FormBorder != 3 || h.WindowState != 0 || h.ShapeProgram || h.UseSplash || h.TimerEnabled ||
            h.TrayIconVisible)
            Fail(QStringLiteral("only a sizeable, normal window without splash, skin, timer or tray icon is generated"));
        QStringList names;
        for (const TItem &item : project_.ItemTable) {
            switch (item.ItemType) {
            case ItemWebBrowser:
            case ItemFlash:
            case ItemImageButton: Fail(QStringLiteral("item %1: kind %2 is not generated").arg(item.Name).arg(item.ItemType));
            default: break;
            }
            if (item.Name.isEmpty() || !IsValidComponentName(item.Name) || names.contains(item.Name, Qt::CaseInsensitive))
                Fail(QStringLiteral("item %1: the name is empty, not an identifier or taken").arg(item.Name));
            names << item.Name;
        }
    }

    // The bytes of the file the builder path names, from the assets folder.
    QByteArray Asset(const QString &builderPath) const {
        QFile file(QDir(assets_).filePath(BuilderFileName(builderPath)));
        if (!file.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        return file.readAll();
    }

    // An array holding BYTES; returns its name.
    QString AddData(const QByteArray &bytes) {
        const QString name = QStringLiteral("Data%1").arg(dataCount_++);
        data_ += QStringLiteral("\nconst unsigned char %1[] = {%2\n};\n").arg(name, ByteArrayInitializer(bytes));
        return QStringLiteral("%1, %2").arg(name).arg(bytes.size());
    }

    QString Window() {
        const THeader &h = project_.Header;
        const TColor background = h.BGType == 0 ? *TextToColor(h.BGColor) : *TextToColor(QStringLiteral("clBtnFace"));
        QString out;
        QTextStream s(&out);
        s << "    QMainWindow window;\n"
          << "    window.setObjectName(QStringLiteral(\"ProgramForm\"));\n"
          << "    auto *client = new QWidget(&window);\n"
          << "    client->setAutoFillBackground(true);\n"
          << "    {\n"
          << "        QPalette palette = client->palette();\n"
          << "        palette.setColor(QPalette::Window, QColor::fromRgb(" << Rgb(background) << "));\n"
          << "        client->setPalette(palette);\n"
          << "    }\n"
          << "    window.setCentralWidget(client);\n"
          << "    window.move(" << h.Left << ", " << h.Top << ");\n"
          << "    window.resize(" << std::max(h.Width, 1) << ", " << std::max(h.Height, 1) << ");\n"
          << "    window.setWindowTitle(" << Literal(h.Title) << ");\n"
          << "    QMenuBar *bar = window.menuBar();\n"
          << "    bar->setNativeMenuBar(false);\n";
        for (const TMenuTopEntry &top : project_.Menu) {
            if (top.SubCount > 0 || !top.SubEntries.empty()) {
                s << "    {\n"
                  << "        auto *menu = new QMenu(" << Literal(top.Entry.Caption) << ", &window);\n";
                for (const TMenuEntryData &sub : top.SubEntries)
                    s << "        menu->addAction(" << Literal(sub.Caption) << ")->setObjectName(" << Literal(sub.Name) << ");\n";
                s << "        menu->menuAction()->setObjectName(" << Literal(top.Entry.Name) << ");\n"
                  << "        bar->addAction(menu->menuAction());\n"
                  << "    }\n";
            } else {
                s << "    bar->addAction(" << Literal(top.Entry.Caption) << ")->setObjectName(" << Literal(top.Entry.Name)
                  << ");\n";
            }
        }
        s << "    bar->setVisible(" << Bool(!project_.Menu.empty()) << ");\n";
        s << "    const QIcon icon = Icon(" << AddData(Asset(h.Icon)) << ");\n"
          << "    QApplication::setWindowIcon(icon);\n"
          << "    window.setWindowIcon(icon);\n";
        const bool trayButtons = std::any_of(project_.ItemTable.begin(), project_.ItemTable.end(),
                                             [](const TItem &item) { return item.ItemType == ItemTrayButton; });
        if (trayButtons) {
            // The tray buttons are the entries of the tray icon's menu.
            s << "    auto *popup = new QMenu(&window);\n"
              << "    auto *tray = new QSystemTrayIcon(&window);\n"
              << "    tray->setContextMenu(popup);\n"
              << "    tray->setIcon(icon);\n";
        }
        return out;
    }

    // Where the item goes: the client area or a tab page made before it, and the offset of
    // that page's origin in form coordinates.
    std::pair<QString, QPoint> Parent(const TItem &item) const {
        if (item.ParentName == u"ProgramForm")
            return {QStringLiteral("client"), {0, 0}};
        const auto page = pages_.constFind(item.ParentName.toCaseFolded());
        if (page == pages_.constEnd())
            return {QStringLiteral("client"), {0, 0}};
        return {QStringLiteral("pages[%1]").arg(page->Index), page->Offset};
    }

    // The item's font as the engine makes it: a family the project names is drawn by the
    // font of the same metrics when its files are there (the program registers them at
    // start, as a program shipping its own fonts does), the size is in pixels at 96 dpi.
    QString Font(const TItem &item) {
        const TFontData &f = item.Font;
        QStringList families;
        if (!f.Name.isEmpty()) {
            const CompatibleFont *entry = FindCompatibleFont(f.Name);
            const QStringList files = entry ? CompatibleFontFiles(*entry) : QStringList();
            const bool usable = entry && std::all_of(files.begin(), files.end(), [](const QString &file) { return QFileInfo::exists(file); });
            if (usable) {
                families << Literal(QLatin1String(entry->Family));
                for (const QString &file : files) {
                    if (!fontFiles_.contains(file))
                        fontFiles_ << file;
                }
            }
            families << Literal(f.Name);
        }
        return QStringLiteral("        ApplyFont(w, {%1}, %2, %3, %4, %5, %6, %7);\n")
            .arg(families.join(QStringLiteral(", ")))
            .arg(f.Size > 0 ? DesignPixelSize(f.Size) : 0)
            .arg(Bool(f.Bold), Bool(f.Italic), Bool(f.Underline), Bool(f.StrikeOut), Rgb(f.Color));
    }

    QString Item(int i) {
        const TItem &item = project_.ItemTable[i];
        const auto [parent, offset] = Parent(item);
        const int left = item.X - offset.x(), top = item.Y - offset.y();
        QString own;
        QString type;
        switch (item.ItemType) {
        case ItemButton:
            type = QStringLiteral("QPushButton");
            own = QStringLiteral("        w->setText(%1);\n").arg(Literal(item.Caption)) + Font(item);
            break;
        case ItemImage:
            type = QStringLiteral("QLabel");
            own = QStringLiteral("        w->setScaledContents(true);\n        w->setPixmap(Picture(%1));\n")
                      .arg(AddData(Asset(item.Location)));
            break;
        case ItemLabel:
            type = QStringLiteral("QLabel");
            own = Font(item) + QStringLiteral("        w->setText(%1);\n"
                                              "        w->setTextFormat(Qt::PlainText);\n"
                                              "        w->adjustSize();\n")
                                   .arg(Literal(item.Caption));
            break;
        case ItemRadioGroup: {
            type = QStringLiteral("QGroupBox");
            own = QStringLiteral("        w->setTitle(%1);\n").arg(Literal(item.Caption)) + Font(item) +
                  QStringLiteral("        auto *layout = new QVBoxLayout(w);\n"
                                 "        auto *group = new QButtonGroup(w);\n");
            const QStringList entries = SplitList(item.Location);
            for (int e = 0; e < entries.size(); ++e) {
                own += QStringLiteral("        {\n"
                                      "            auto *button = new QRadioButton(%1, w);\n"
                                      "            group->addButton(button, %2);\n"
                                      "            layout->addWidget(button);\n")
                           .arg(Literal(entries[e]))
                           .arg(e);
                if (e == item.Index)
                    own += QStringLiteral("            button->setChecked(true);\n");
                own += QStringLiteral("        }\n");
            }
            break;
        }
        case ItemCheckBox:
            type = QStringLiteral("QCheckBox");
            own = QStringLiteral("        w->setText(%1);\n        w->setChecked(%2);\n")
                      .arg(Literal(item.Caption), Bool(item.AutoPlay)) +
                  Font(item);
            break;
        case ItemTextBox: {
            type = QStringLiteral("QPlainTextEdit");
            const auto bars = TextToInteger(item.Location);
            if (!bars)
                Fail(QStringLiteral("item %1: the scroll bar setting is not an integer").arg(item.Name));
            const bool vertical = *bars == 0 || *bars == 2;
            const bool horizontal = *bars == 1 || *bars == 2;
            own = QStringLiteral("        w->setPlainText(%1);\n").arg(Literal(item.Caption)) + Font(item) +
                  QStringLiteral("        w->setVerticalScrollBarPolicy(%1);\n"
                                 "        w->setHorizontalScrollBarPolicy(%2);\n")
                      .arg(vertical ? QStringLiteral("Qt::ScrollBarAlwaysOn") : QStringLiteral("Qt::ScrollBarAlwaysOff"),
                           horizontal ? QStringLiteral("Qt::ScrollBarAlwaysOn") : QStringLiteral("Qt::ScrollBarAlwaysOff"));
            break;
        }
        case ItemDropDown: {
            type = QStringLiteral("QComboBox");
            const QStringList entries = SplitList(item.Location);
            own = QStringLiteral("        w->setEditable(false);\n") + Font(item);
            if (!entries.isEmpty()) {
                QStringList literals;
                for (const QString &e : entries)
                    literals << Literal(e);
                own += QStringLiteral("        w->addItems({%1});\n").arg(literals.join(QStringLiteral(", ")));
            }
            own += QStringLiteral("        w->setCurrentIndex(%1);\n")
                       .arg(item.Index >= 0 && item.Index < entries.size() ? item.Index : -1);
            break;
        }
        case ItemTabMenu: {
            type = QStringLiteral("QTabWidget");
            own = Font(item);
            const auto pages = SplitPages(item.Caption);
            for (const auto &[caption, name] : pages) {
                if (!IsValidComponentName(name) || name.isEmpty() || pages_.contains(name.toCaseFolded()))
                    Fail(QStringLiteral("item %1: page %2 is not an identifier or is taken").arg(item.Name, name));
                const int index = static_cast<int>(pages_.size());
                pages_.insert(name.toCaseFolded(), {index, {left + 5, top + 24}});
                own += QStringLiteral("        pages[%1] = new QWidget;\n"
                                      "        pages[%1]->setObjectName(%2);\n"
                                      "        w->addTab(pages[%1], %3);\n")
                           .arg(index)
                           .arg(Literal(name), Literal(caption));
            }
            if (item.Index >= 0 && item.Index < static_cast<int>(pages.size()))
                own += QStringLiteral("        w->setCurrentIndex(%1);\n").arg(item.Index);
            break;
        }
        case ItemCheckListBox:
            type = QStringLiteral("QListWidget");
            own = Font(item);
            for (const auto &[checked, text] : SplitCheckedList(item.Caption)) {
                own += QStringLiteral("        {\n"
                                      "            auto *row = new QListWidgetItem(%1, w);\n"
                                      "            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);\n"
                                      "            row->setCheckState(%2);\n"
                                      "        }\n")
                           .arg(Literal(text), checked ? QStringLiteral("Qt::Checked") : QStringLiteral("Qt::Unchecked"));
            }
            break;
        case ItemTextField:
            type = QStringLiteral("QLineEdit");
            own = QStringLiteral("        w->setText(%1);\n").arg(Literal(item.Caption)) + Font(item);
            break;
        case ItemNumberField:
            type = QStringLiteral("QSpinBox");
            own = QStringLiteral("        w->setRange(INT_MIN, INT_MAX);\n") + Font(item);
            break;
        case ItemDateSelector: type = QStringLiteral("QCalendarWidget"); break;
        case ItemTextList: {
            type = QStringLiteral("QListWidget");
            own = Font(item);
            QStringList literals;
            for (const QString &e : SplitList(item.Caption))
                literals << Literal(e);
            if (!literals.isEmpty())
                own += QStringLiteral("        w->addItems({%1});\n").arg(literals.join(QStringLiteral(", ")));
            break;
        }
        case ItemMediaPlayer:
            needsPlaceholder_ = true;
            return QStringLiteral("    {\n"
                                  "        auto *panel = new QFrame(%1);\n"
                                  "        panel->setObjectName(%2);\n"
                                  "%3"
                                  "        panel->resize(%4, %5);\n"
                                  "        panel->setFrameShape(QFrame::NoFrame);\n"
                                  "        panel->setAutoFillBackground(true);\n"
                                  "        QPalette palette = panel->palette();\n"
                                  "        palette.setColor(QPalette::Window, QColor::fromRgb(0x010101));\n"
                                  "        panel->setPalette(palette);\n"
                                  "        panel->move(%6, %7);\n"
                                  "        panel->show();\n"
                                  "        auto *mark = new QLabel(panel);\n"
                                  "        mark->setObjectName(%8);\n"
                                  "        mark->setScaledContents(true);\n"
                                  "        mark->setPixmap(placeholder);\n"
                                  "        mark->setGeometry(%9, %10, 81, 73);\n"
                                  "        mark->show();\n"
                                  "    }\n")
                .arg(parent, Literal(item.Name), ToolTip(item, QStringLiteral("panel")))
                .arg(item.Width)
                .arg(item.Height)
                .arg(left)
                .arg(top)
                .arg(Literal(item.Name + u'_'))
                .arg(item.Width / 2 - 81 / 2)
                .arg(item.Height / 2 - 73 / 2);
        case ItemTrayButton:
            return QStringLiteral("    {\n"
                                  "        auto *entry = new QAction(popup);\n"
                                  "        popup->addAction(entry);\n"
                                  "        entry->setObjectName(%1);\n"
                                  "        entry->setText(%2);\n"
                                  "    }\n")
                .arg(Literal(item.Name), Literal(item.Caption));
        default: return QString(); // kind 15 and unknown kinds make nothing
        }
        // The order of the engine's common set-up: name, size, own properties, hint, place.
        return QStringLiteral("    {\n"
                              "        auto *w = new %1(%2);\n"
                              "        w->setObjectName(%3);\n"
                              "        w->resize(%4, %5);\n"
                              "%6%7"
                              "        w->move(%8, %9);\n"
                              "        w->show();\n"
                              "    }\n")
            .arg(type, parent, Literal(item.Name))
            .arg(item.Width)
            .arg(item.Height)
            .arg(own, ToolTip(item, QStringLiteral("w")))
            .arg(left)
            .arg(top);
    }

    // A hint shows only when it is not blank.
    static QString ToolTip(const TItem &item, const QString &variable) {
        if (item.Hint.trimmed().isEmpty())
            return QString();
        return QStringLiteral("        %1->setToolTip(%2);\n").arg(variable, Literal(item.Hint));
    }

    struct Page {
        int Index;
        QPoint Offset;
    };

    const TProject &project_;
    QString assets_;
    QString data_;
    int dataCount_ = 0;
    bool needsPlaceholder_ = false;
    QStringList fontFiles_; // registered at start, in the order first named
    QMap<QString, Page> pages_; // by case-folded name
};

int Main(const QStringList &args) {
    if (args.size() == 3 && args[1] == u"project") {
        QString error;
        if (!WriteStartupProject(args[2], &error)) {
            std::fprintf(stderr, "startup_codegen: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (args.size() == 5 && (args[1] == u"code" || args[1] == u"ui")) {
        QString error;
        const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
        const auto source = ReadProjectSource(args[2], *page, &error);
        if (!source) {
            std::fprintf(stderr, "startup_codegen: %s\n", qPrintable(error));
            return 1;
        }
        if (args[1] == u"ui") {
            if (!WriteStartupUi(source->Project, args[3], args[4], &error)) {
                std::fprintf(stderr, "startup_codegen: %s\n", qPrintable(error));
                return 1;
            }
            return 0;
        }
        try {
            const QByteArray code = Generator(source->Project, args[3]).Run().toUtf8();
            QFile out(args[4]);
            if (!out.open(QIODevice::WriteOnly) || out.write(code) != code.size()) {
                std::fprintf(stderr, "startup_codegen: cannot write %s\n", qPrintable(args[4]));
                return 1;
            }
        } catch (const GenerateError &e) {
            std::fprintf(stderr, "startup_codegen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: startup_codegen project DIR | startup_codegen code|ui PROJECT ASSETS OUT\n");
    return 2;
}

} // namespace
} // namespace formrun::bench

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    return formrun::bench::Main(QCoreApplication::arguments());
}
