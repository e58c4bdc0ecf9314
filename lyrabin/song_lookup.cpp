// The song lookup of the import run and the data source toggle.
#include <QAbstractButton>
#include <QRadioButton>
#include <QString>

#include "lyrabin/form.h"
#include "lyrabin/rules/song_lookup_steps.h"
#include "platform/gui/memo.h"
#include "platform/gui/request_wait.h"
#include "platform/text.h"

namespace lyrabin {

// Selecting a button is all these do.
void TForm1::rb1Click() {}
void TForm1::rb2Click() {}

// The button already shows its new state: down selects local data, up web data.
void TForm1::SpeedButton3Click() {
    QRadioButton* chosen = SpeedButton3->isChecked() ? rb1 : rb2;
    if (!chosen->isChecked()) {
        chosen->setChecked(true);
        if (chosen == rb1)
            rb1Click();
        else
            rb2Click();
    }
}

void TForm1::ShowHeldReply() {
    if (!heldReply_) return;
    DeMemo->setPlainText(QString::fromStdString(platform::Cp936ToUtf8(*heldReply_)));
    heldReply_.reset();
}

LookupOutcome TForm1::LookUpSong(int32_t number) {
    if (!rb2->isChecked())
        return LocalLookUp(AQ1, number, SongFields) ? LookupOutcome::Found
                                                    : LookupOutcome::NoLocalRecord;

    platform::HttpClient& http = IdHTTP1 ? *IdHTTP1 : *services().http;
    std::string buffer;
    // The hidden reply buffer keeps the decoded reply until the next web lookup,
    // also when the local database fails after the reply came.
    auto show = [&] {
        heldReply_ = std::move(buffer);
        if (!holdReply_) ShowHeldReply();
    };
    bool found;
    try {
        // The window repaints while the service keeps it waiting; the run's
        // guard keeps its commands from starting.
        gui::RequestWait wait(http);
        found = WebLookUp(http, AQ1, SiteHost, number, SongFields, ReplyText, buffer);
    } catch (...) {
        show();
        throw;
    }
    show();
    return found ? LookupOutcome::Found : LookupOutcome::NoWebRecord;
}

}  // namespace lyrabin
