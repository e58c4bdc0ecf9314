// The update check at start, the update panel and the site link.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "lyrabin/form.h"
#include "lyrabin/rules/update_page.h"
#include "platform/file_version.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "platform/http_client.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace lyrabin {
namespace {

// The window is not shown until the page has come or failed, so a silent
// server must not hold the start for long.
constexpr long kUpdatePageTimeoutMs = 10000;

QString FromCp936(const std::string& bytes) {
    return QString::fromStdString(platform::Cp936ToUtf8(bytes));
}

// Outside text is shown as it stands, never as markup.
void SetCaption(QLabel* label, const QString& caption) {
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->adjustSize();
}

}  // namespace

void TForm1::CheckForUpdate() {
    if (!services_.isOnline()) {
        SBar1->SetPanelText(0, "  互联网未连接");
        return;
    }
    SBar1->SetPanelText(0, "  互联网已连接");

    if (UpdatePageUrl.empty()) UpdatePageUrl = services_.defaultUpdatePageUrl;

    // The page is evaluated on its own bytes; the memo shows it converted.
    // A failed request leaves the memo's earlier text to be evaluated. The
    // window's one client asks, so cookies the page sets go with later lookups.
    std::string page;
    try {
        page = IdHTTP1->Get(UpdatePageUrl, kUpdatePageTimeoutMs, kUpdatePageTimeoutMs);
        page.resize(std::min(page.find('\0'), page.size()));  // the memo ends at a NUL
        MemoHis->setPlainText(FromCp936(page));
    } catch (const std::exception&) {
        page = platform::Utf8ToCp936(MemoHis->toPlainText().toStdString());
    }

    const UpdatePageFindings found = EvaluateUpdatePage(page, services_.downloadPrefix);
    NewestVersion = found.newestVersion;
    DownloadUrl = found.downloadUrl;

    const std::string current = platform::GetFileVersionText(services_.programFile);
    if (!IsNewerVersion(NewestVersion, ShortVersion(current))) return;

    SetCaption(CurVer, QString::fromStdString(platform::GetFileVersionText(services_.programFile)));
    SetCaption(NewVer, FromCp936(NewestVersion));
    SpeedButton2->show();
    if (ShowUpdatePrompt) Panel1->show();
}

void TForm1::lbl2Click() { services_.shellOpen(SiteHost); }

void TForm1::SpeedButton2Click() { Panel1->show(); }

void TForm1::Label9Click() { Panel1->hide(); }

void TForm1::BitBtn2Click() {
    if (IsAcceptedDownloadLink(DownloadUrl, services_.downloadPrefix))
        services_.shellOpen(platform::Cp936ToUtf8(DownloadUrl));
}

void TForm1::BitBtn3Click() {
    Panel1->hide();
    platform::Profile config(services_.programFolder + "config.ini");
    // The page's bytes as found, also a half of a double-byte character.
    config.WriteBytes("Update", "ShowVer", NewestVersion);
    config.WriteBool("Update", "Showup", !CheckBox1->isChecked());
}

}  // namespace lyrabin
