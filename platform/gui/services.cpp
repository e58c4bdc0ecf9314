#include "platform/gui/services.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/gui/qt_dialogs.h"
#include "platform/network_state.h"
#include "platform/paths.h"

namespace gui {

QUrl ShellOpenAddress(const std::string& what) {
    // Never guessed: a text that does not parse opens nothing, rather than
    // some other host a guess would make of it.
    QString text = QString::fromStdString(what);
    if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("http://"));
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) return QUrl();
    return address;
}

Services RealServices() {
    Services s;
    s.dialogs = std::make_shared<QtDialogs>();
    s.http = std::make_shared<platform::HttpClient>();  // with its own time-outs
    s.shellOpen = [](const std::string& what) {
        const QUrl address = ShellOpenAddress(what);
        if (!address.isEmpty()) QDesktopServices::openUrl(address);
    };
    s.isOnline = [] { return platform::IsMachineOnline(); };
    s.now = [] { return std::chrono::system_clock::now(); };
    s.programFolder = platform::ProgramFolder();
    // Never "./": the current folder moves with every flat listing.
    s.writerLogPath = platform::IncludeTrailingPathDelimiter(QDir::homePath().toStdString()) + "qvo.txt";
    return s;
}

}  // namespace gui
