// The window: every component at its designed place with its design values,
// the tab order, and which event runs which handler.
#include "lyrabin/form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include "common/media_mask.h"
#include "platform/gui/click_label.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/handler_guard.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/svg_icon.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitLyrabinResources() { Q_INIT_RESOURCE(lyrabin); }

namespace lyrabin {
namespace {

// Background colour for the update panel and its group box.
const QColor kPaleBlue(240, 251, 255);

// Tahoma at 8 points, with fallback families tried in order where Tahoma is not installed.
QFont DesignFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Sans Serif")});
    font.setPointSize(8);
    return font;
}

// Sets the geometry in the parent's coordinates and returns the same pointer, so a widget can be
// made and placed in one expression.
template <typename W>
W* Place(W* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    return w;
}

// A label sized to its caption.
template <typename L = QLabel>
L* MakeLabel(QWidget* parent, const char* objectName, const QString& caption, int x, int y) {
    // L must take a caption and a parent, as QLabel and gui::ClickLabel both do here; adjustSize
    // runs after the caption is set so the size fits the text.
    auto* label = new L(caption, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const char* objectName, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

QCheckBox* MakeCheck(QWidget* parent, const char* objectName, const QString& caption,
                     bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setChecked(checked);
    return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

// The icon is optional and is always drawn square at iconSize.
QPushButton* MakeBitBtn(QWidget* parent, const char* objectName, const QString& caption,
                        const QIcon& icon = QIcon(), int iconSize = 16) {
    auto* button = new QPushButton(icon, caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* objectName, const QString& hint,
                             const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    // Speed buttons never take the focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

gui::Memo* MakeMemo(QWidget* parent, const char* objectName) {
    auto* memo = new gui::Memo(parent);
    memo->setObjectName(QString::fromLatin1(objectName));
    return memo;
}

// Without auto-fill the palette's Window colour is not painted behind a child widget, so both
// calls are needed.
void FillPaleBlue(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kPaleBlue);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Only WindowText changes, which is the colour of a label's text and a group box's title.
void SetTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

}  // namespace

TForm1::TForm1(gui::Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    // Resources are registered before any SvgIcon below loads from ":/lyrabin/".
    InitLyrabinResources();
    // The form keeps a plain pointer; the client itself stays with services_.
    IdHTTP1 = services_.http.get();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QuellanDorvik智能入库工具"));
    setWindowIcon(gui::SvgIcon(QStringLiteral(":/lyrabin/app.svg"), {16, 32, 48}));
    setFont(DesignFont());
    // The status bar is placed against this fixed height (432 - 19 = 413).
    setFixedSize(520, 432);
    CreateComponents();

    // Centres the window on the primary screen's available area; with no screen it stays where Qt
    // put it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // FormCreate runs only after every component exists. A failure in it shows the error box
    // rather than escaping the constructor.
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents() {
    const QIcon plus = gui::SvgIcon(QStringLiteral(":/lyrabin/plus.svg"), {16});

    grp1 = Place(MakeGroup(this, "grp1", QString()), 16, 8, 489, 385);
    lbl1 = MakeLabel(grp1, "lbl1", QStringLiteral("1. 选择歌曲所在目录或指定文件路径"), 16, 16);
    E1 = Place(MakeEdit(grp1, "E1"), 29, 40, 364, 21);
    BB1 = Place(MakeBitBtn(grp1, "BB1", QStringLiteral("浏览"), plus), 403, 24, 72, 40);
    chk2 = Place(MakeCheck(grp1, "chk2", QStringLiteral("包含子目录"), false), 314, 19, 81, 17);
    // FileListBox1 is placed in nearly the same rectangle and starts hidden.
    Memo1 = Place(MakeMemo(grp1, "Memo1"), 16, 256, 462, 113);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    SBar1 = new gui::StatusBar({150, 50}, this);
    SBar1->setObjectName(QStringLiteral("SBar1"));
    SBar1->setGeometry(0, 432 - 19, 520, 19);

    Label1 = MakeLabel(grp1, "Label1", QStringLiteral("操作记录："), 16, 229);
    Label2 = MakeLabel(grp1, "Label2", QStringLiteral("3. 操作选项"), 16, 128);

    // Built by hand for text under a 24-pixel icon. Unlike the speed buttons it takes the focus,
    // so it sits in the tab order.
    auto* start = new QToolButton(grp1);
    start->setObjectName(QStringLiteral("bb2"));
    start->setText(QStringLiteral("4.开始加歌"));
    start->setIcon(gui::SvgIcon(QStringLiteral(":/lyrabin/start.svg"), {24}));
    start->setIconSize(QSize(24, 24));
    start->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    start->setFocusPolicy(Qt::StrongFocus);
    bb2 = Place(start, 400, 150, 79, 96);

    grp2 = Place(MakeGroup(grp1, "grp2", QString()), 24, 144, 369, 73);

    FileListBox1 = Place(new gui::FileListBox(grp1), 16, 256, 463, 113);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->SetMask(common::kMediaMask);
    FileListBox1->hide();

    // Both source buttons stay hidden; rb2 checked makes web data the default, and StartChecks
    // switches to rb1 when the network is down.
    rb1 = new QRadioButton(QStringLiteral("使用本地数据"), grp2);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->hide();
    rb2 = new QRadioButton(QStringLiteral("使用网络数据"), grp2);
    rb2->setObjectName(QStringLiteral("rb2"));
    rb2->setChecked(true);
    rb2->hide();

    DeMemo = MakeMemo(grp1, "DeMemo");
    DeMemo->hide();

    chk3 = Place(MakeCheck(grp2, "chk3", QStringLiteral("自动编号"), true), 224, 33, 81, 17);
    // Disabled for typing; the run writes the start number here.
    edt1 = Place(MakeEdit(grp2, "edt1"), 293, 30, 71, 21);
    edt1->setEnabled(false);

    Label4 = MakeLabel(grp1, "Label4", QStringLiteral("2. 选择目标数据库文件"), 16, 64);
    E2 = Place(MakeEdit(grp1, "E2"), 29, 88, 364, 21);
    BitBtn1 = Place(MakeBitBtn(grp1, "BitBtn1", QStringLiteral("浏览"), plus), 403, 72, 72, 40);

    SpeedButton1 = Place(MakeSpeedButton(grp1, "SpeedButton1", QStringLiteral("撤消操作"),
                                         gui::SvgIcon(QStringLiteral(":/lyrabin/undo.svg"), {16})),
                         368, 225, 24, 22);
    SpeedButton2 =
        Place(MakeSpeedButton(grp1, "SpeedButton2", QStringLiteral("程序升级"),
                              gui::SvgIcon(QStringLiteral(":/lyrabin/update.svg"), {16})),
              315, 225, 24, 22);
    SpeedButton2->hide();

    lbl2 = MakeLabel<gui::ClickLabel>(this, "lbl2", QString(), 15, 398);
    QFont linkFont = DesignFont();
    linkFont.setBold(true);
    lbl2->setFont(linkFont);
    SetTextColor(lbl2, QColor(0, 0, 128));
    lbl2->setCursor(Qt::PointingHandCursor);

    MemoHis = MakeMemo(grp1, "MemoHis");
    MemoHis->SetLines({"MemoHis"});
    MemoHis->hide();
    MemoDB = MakeMemo(grp1, "MemoDB");
    MemoDB->SetLines({"MemoDB"});
    MemoDB->hide();

    // At x = -273 with width 293, only the panel's right 20 pixels lie inside grp1.
    Panel1 = Place(new QFrame(grp1), -273, 96, 293, 193);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    FillPaleBlue(Panel1);

    GroupBox1 =
        Place(MakeGroup(Panel1, "GroupBox1", QStringLiteral("  升级提示  ")), 13, 13, 272, 168);
    FillPaleBlue(GroupBox1);
    SetTextColor(GroupBox1, Qt::black);
    Label6 = MakeLabel(GroupBox1, "Label6", QStringLiteral("发现本程序新版本了，是否进行升级？"),
                       16, 24);
    Label7 = MakeLabel(GroupBox1, "Label7", QStringLiteral("当前版本号："), 29, 57);
    Label8 = MakeLabel(GroupBox1, "Label8", QStringLiteral("最新版本号："), 29, 80);
    CurVer = MakeLabel(GroupBox1, "CurVer", QString(), 108, 57);
    SetTextColor(CurVer, Qt::red);
    NewVer = MakeLabel(GroupBox1, "NewVer", QString(), 108, 80);
    SetTextColor(NewVer, Qt::red);
    BitBtn2 = Place(MakeBitBtn(GroupBox1, "BitBtn2", QStringLiteral("进行升级")), 184, 48, 65, 49);
    BitBtn3 = Place(MakeBitBtn(GroupBox1, "BitBtn3", QStringLiteral("暂不升级")), 184, 104, 65, 41);
    CheckBox1 = Place(MakeCheck(GroupBox1, "CheckBox1", QStringLiteral("此版本不再提示"), false),
                      40, 104, 105, 17);
    // Label9 is a ClickLabel on the panel, connected to Label9Click below.
    Label9 = MakeLabel<gui::ClickLabel>(Panel1, "Label9", QStringLiteral(" X "), 275, 2);
    Label9->setCursor(Qt::PointingHandCursor);
    Panel1->hide();

    SpeedButton3 = Place(MakeSpeedButton(grp1, "SpeedButton3", QStringLiteral("启用本地数据生成"),
                                         gui::SvgIcon(QStringLiteral(":/lyrabin/local.svg"), {16})),
                         341, 225, 24, 22);
    // Checkable, so each click toggles its checked state.
    SpeedButton3->setCheckable(true);
    // The update panel lies in front of everything else on the group.
    Panel1->raise();

    // Each neighbouring pair is chained, so Tab moves from E1 through to CheckBox1 in this order.
    // The speed buttons are absent because they take no focus.
    QWidget* tabOrder[] = {E1,           BB1, chk2,    Memo1,   bb2,     chk3,
                           FileListBox1, E2,  BitBtn1, BitBtn2, BitBtn3, CheckBox1};
    for (size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);

    // Every button handler runs through Guarded, so a failure shows the error box instead of
    // leaving the Qt event loop. Connecting to clicked means a programmatic setChecked, such as
    // rb1's in StartChecks, does not run the handler.
    auto onClick = [this](QAbstractButton* button, void (TForm1::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(BB1, &TForm1::BB1Click);
    onClick(BitBtn1, &TForm1::BitBtn1Click);
    onClick(rb1, &TForm1::rb1Click);
    onClick(rb2, &TForm1::rb2Click);
    onClick(SpeedButton3, &TForm1::SpeedButton3Click);
    onClick(bb2, &TForm1::bb2Click);
    onClick(SpeedButton1, &TForm1::SpeedButton1Click);
    onClick(SpeedButton2, &TForm1::SpeedButton2Click);
    onClick(BitBtn2, &TForm1::BitBtn2Click);
    onClick(BitBtn3, &TForm1::BitBtn3Click);
    onClick(chk3, &TForm1::chk3Click);
    // The clickable labels and the status bar have their own clicked signals, wrapped the same
    // way.
    connect(lbl2, &gui::ClickLabel::clicked, this, [this] { Guarded([this] { lbl2Click(); }); });
    connect(Label9, &gui::ClickLabel::clicked, this,
            [this] { Guarded([this] { Label9Click(); }); });
    connect(SBar1, &gui::StatusBar::clicked, this, [this] { Guarded([this] { SBar1Click(); }); });
    // Key presses in the two path edits reach eventFilter, which runs E1KeyPress for both.
    E1->installEventFilter(this);
    E2->installEventFilter(this);
}

// Returns what RunGuarded returns, with "Error" as the error box's caption.
bool TForm1::Guarded(const std::function<void()>& body) {
    return gui::RunGuarded(this, *services_.dialogs, "Error", body);
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool closes = false;
    // While busy_ is set, FormClose is not called and the close is ignored. If FormClose fails,
    // closes stays false and the window stays open.
    if (!busy_) Guarded([this, &closes] { closes = FormClose(); });
    if (closes)
        event->accept();
    else
        event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == E1 || watched == E2) && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Return and Enter become '\r'; any other key with text becomes the first byte of its
        // UTF-8 form, which for a non-ASCII character is a lead byte.
        char key = 0;
        if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            key = '\r';
        else if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab)
            key = 0;  // moves the focus on, types nothing
        else if (!keyEvent->text().isEmpty())
            key = keyEvent->text().toStdString()[0];
        // The handler never swallows the key: the edit box gets it as well.
        if (key != 0) Guarded([this, watched, &key] { E1KeyPress(watched, key); });
    }
    // The base filter passes the event on, so the edit still handles the key.
    return QWidget::eventFilter(watched, event);
}

}  // namespace lyrabin
