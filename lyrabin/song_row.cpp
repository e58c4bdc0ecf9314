// The song row appended to the target database for each added song file.
#include <QLineEdit>

#include "lyrabin/form.h"
#include "lyrabin/rules/short_date.h"
#include "lyrabin/rules/song_row_rules.h"

namespace lyrabin {

void TForm1::AppendSongRow(const std::string& extension,
                           const std::optional<std::string>& pathText) {
    const std::string date = ShortDateText(services().now());
    if (pathText) {
        PostSongRow(AQ2, SongFields, *pathText, extension, date);
        return;
    }
    PostSongRow(AQ2, SongFields, E1->text().toStdString(), extension, date);
}

}  // namespace lyrabin
