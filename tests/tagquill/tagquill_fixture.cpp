/*
 * Choose sets chk2, queues the folder answer, then clicks BB1 so the scripted dialog returns it.
 */
#include "tagquill_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace tagquill_test {

void TagquillWindowTest::Choose(const std::string& folder, bool withSubFolders) {
    form->chk2->setChecked(withSubFolders);
    world.dialogs->folderAnswers.push_back(folder);
    form->BB1->click();
}

}  // namespace tagquill_test
