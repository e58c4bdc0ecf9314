/*
 * Builds the number writer's main window and sends its user input to the handlers. The constructor
 * registers the resources, creates each control at a fixed position, and then runs FormCreate.
 * Clicks on BB1, bb2 and lbl2, and key presses in E1, all run through Guarded, so a failure shows
 * the error box titled kAppTitle. closeEvent refuses to close while busy_ is set, and showEvent
 * centres the window only on its first show.
 */
#include "tagquill/form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "common/media_mask.h"
#include "platform/gui/click_label.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/handler_guard.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/svg_icon.h"
#include "tagquill/rules/run_lines.h"
#include "tagquill/rules/site_link.h"
#include "tagquill/rules/writer_log.h"

// Resources of a static library are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(tagquill); }

namespace tagquill {
namespace {

// Reads the std::string as UTF-8, the encoding text uses inside the program.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// If Tahoma is not installed, the SansSerif hint lets Qt pick a similar sans-serif font at the
// same 8 point size.
QFont DesignFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

}  // namespace

TForm1::TForm1(gui::Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    // This must run before CreateComponents, because the SvgIcon calls there load ":/tagquill/..."
    // paths from these resources.
    InitResources();
    CreateComponents();
    // FormCreate runs last, so handlers can rely on every control already existing.
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Q(kAppTitle));
    // A single fixed border: system menu and minimise, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The status bar's position below is worked out from this height of 338, so the two must
    // change together.
    setFixedSize(521, 338);
    setFont(DesignFont());
    setWindowIcon(gui::SvgIcon(QStringLiteral(":/tagquill/icon.svg"), {32, 16, 48}));

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    grp1 = new QGroupBox(this);
    named(grp1, "grp1");
    grp1->setGeometry(16, 8, 489, 281);

    lbl1 = new QLabel(QStringLiteral("1. 选择歌曲所在目录或指定文件路径"), grp1);
    named(lbl1, "lbl1");
    lbl1->move(16, 16);
    lbl1->adjustSize();

    chk2 = new QCheckBox(QStringLiteral("包含子目录"), grp1);
    named(chk2, "chk2");
    chk2->setGeometry(314, 19, 81, 17);

    E1 = new QLineEdit(grp1);
    named(E1, "E1");
    E1->setGeometry(24, 40, 369, 21);
    // Sends E1's events to eventFilter, which turns key presses into E1KeyPress calls.
    E1->installEventFilter(this);

    auto* browse = new QPushButton(QStringLiteral("浏览"), grp1);
    BB1 = browse;
    named(BB1, "BB1");
    BB1->setGeometry(403, 22, 76, 40);
    BB1->setIcon(gui::SvgIcon(QStringLiteral(":/tagquill/browse.svg"), {16, 32}));
    BB1->setIconSize(QSize(16, 16));

    Label1 = new QLabel(QStringLiteral("操作记录："), grp1);
    named(Label1, "Label1");
    Label1->move(24, 64);
    Label1->adjustSize();

    Memo1 = new gui::Memo(grp1);
    named(Memo1, "Memo1");
    Memo1->setGeometry(24, 80, 369, 177);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    FileListBox1 = new gui::FileListBox(grp1);
    named(FileListBox1, "FileListBox1");
    // This is the same rectangle as Memo1. The list starts hidden, so the log shows until a
    // listing shows the list over it.
    FileListBox1->setGeometry(24, 80, 369, 177);
    FileListBox1->SetItemHeight(13);
    FileListBox1->SetMask(common::kMediaMask);
    FileListBox1->raise();  // in front of the log memo
    FileListBox1->hide();

    auto* write = new QToolButton(grp1);
    bb2 = write;
    named(bb2, "bb2");
    bb2->setGeometry(400, 158, 79, 96);
    bb2->setText(QStringLiteral("2.写入编号"));
    write->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bb2->setIcon(gui::SvgIcon(QStringLiteral(":/tagquill/write.svg"), {32, 64}));
    bb2->setIconSize(QSize(32, 32));

    // The caption is derived from the writer site URL, and lbl2Click opens that same URL.
    lbl2 = new gui::ClickLabel(Q(SiteLinkCaption(services_.writerSiteUrl)), this);
    named(lbl2, "lbl2");
    lbl2->setGeometry(15, 299, 176, 13);
    lbl2->setCursor(Qt::PointingHandCursor);
    QFont linkFont = DesignFont();
    linkFont.setBold(true);
    lbl2->setFont(linkFont);
    QPalette linkPalette = lbl2->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    lbl2->setPalette(linkPalette);

    sbar1 = new gui::StatusBar({150, 50}, this);
    named(sbar1, "sbar1");
    // The top is 338 - 19 = 319, so the bar sits on the window's bottom edge across its full width
    // of 521.
    sbar1->setGeometry(0, 338 - 19, 521, 19);

    // The focus order is E1, BB1, chk2, Memo1, bb2, FileListBox1. It does not follow the order the
    // controls were created in.
    setTabOrder(E1, BB1);
    setTabOrder(BB1, chk2);
    setTabOrder(chk2, Memo1);
    setTabOrder(Memo1, bb2);
    setTabOrder(bb2, FileListBox1);

    // A failure thrown inside a handler is caught in Guarded and shown as the error box. It does
    // not escape the Qt signal.
    connect(BB1, &QAbstractButton::clicked, this, [this] { Guarded([this] { BB1Click(); }); });
    connect(bb2, &QAbstractButton::clicked, this, [this] { Guarded([this] { bb2Click(); }); });
    connect(lbl2, &gui::ClickLabel::clicked, this, [this] { Guarded([this] { lbl2Click(); }); });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as restoring from minimised, keep any position the user moved the window
    // to.
    if (centred_) return;
    // Centred on the screen, frame included, when first shown.
    centred_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QSize frame = frameGeometry().size();
        // For example, with the available area's centre at (960, 520) and a 527x364 frame, the
        // top-left corner goes to (697, 338).
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void TForm1::FormCreate() { MediaMask = common::kMediaMask; }

void TForm1::lbl2Click() {
    // When no shellOpen service is given, clicking the link does nothing.
    if (services_.shellOpen) services_.shellOpen(services_.writerSiteUrl);
}

bool TForm1::Guarded(const std::function<void()>& body) {
    return gui::RunGuarded(this, *services_.dialogs, kAppTitle, body);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A run or a listing lets the window process events; it must not close under them.
    if (busy_)
        event->ignore();
    else
        event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E1 && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A key of 0 means no E1KeyPress call is made for this event.
        char key = 0;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Return and Enter both reach the handler as 13, a carriage return.
            key = 13;
        } else if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            // Tab moves the focus on; it types nothing into the field.
        } else if (!ke->text().isEmpty()) {
            QChar c = ke->text().at(0);
            // Only the first character of the event text is passed on, and anything outside ASCII
            // becomes '?'.
            key = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
        }
        // Keys that type no character (arrows, shift, Tab) are no key presses here.
        if (key != 0) Guarded([&] { E1KeyPress(E1, key); });
    }
    // The base filter's result is returned, so E1 still receives and types the key itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tagquill
