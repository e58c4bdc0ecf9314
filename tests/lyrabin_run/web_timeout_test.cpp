// Runs on web data against a song service that keeps the window waiting:
// one that never answers, one that answers late, and what the window does
// meanwhile.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <memory>

#include "lyrabin_run/run_fixture.h"
#include "platform/http_client.h"
#include "support/song_service.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* kNoWeb = " 网络数据库无此数据，数据添加失败。";

class WebTimeout : public ImportRunTest {
  protected:
    // The window online, its song service on loopback, with a client of the
    // program's own time-outs, or with this first wait, the folder listed flat.
    void StartWeb(long firstWaitMs = 0) {
        *world.online = true;
        gui::Services s = world.Make(program.path());
        s.http = std::make_shared<platform::HttpClient>();
        if (firstWaitMs) s.http->SetTimeouts(firstWaitMs, firstWaitMs);
        s.siteHost = service.host();
        form = std::make_unique<lyrabin::TForm1>(s);
        form->E2->setText(QString::fromStdString(target));
        List(folder);
    }

    // Names "f01.mpg" on, stamped with 1 on.
    void StampFiles(int count) {
        for (int n = 1; n <= count; ++n) {
            const std::string name = (n < 10 ? "f0" : "f") + std::to_string(n) + ".mpg";
            Stamp(name, n);
            service.SetRecord(n, SongRecordBytes(SampleSong(n)));
        }
    }

    std::chrono::milliseconds TimedRun() {
        const auto start = Clock::now();
        Run();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }

    SongService service;
};

// After the first time-out each later file costs about a second, and every
// file reads as unknown to the service. The next run waits in full again.
TEST_F(WebTimeout, SilentServiceCostsOneFullWaitThenAboutASecondPerFile) {
    CreateTargetDatabase(target);
    StampFiles(10);
    service.SetHang(true);
    StartWeb(2500);
    const auto took = TimedRun();

    // Ten full waits would take 25 s.
    EXPECT_LT(took, 2500ms + 9 * 1500ms);
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n)
        lines.push_back(In((n < 10 ? "f0" : "f") + std::to_string(n) + ".mpg") + kNoWeb);
    lines.push_back("");
    lines.push_back("操作完成，操作总数：10, 成功数：0,更名失败数：0,无记录数：10");
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});

    // The service comes back, slower than a second: the next run takes it.
    service.SetHang(false);
    service.SetDelay(1500ms);
    for (int n = 2; n <= 10; ++n)
        std::filesystem::remove(In((n < 10 ? "f0" : "f") + std::to_string(n) + ".mpg"));
    List(folder);
    Run();
    EXPECT_EQ(MemoLines().front(), "1 数据添加成功");
}

// Four seconds per reply is well within the wait: every song is added.
TEST_F(WebTimeout, ServiceAnsweringAfterFourSecondsIsTakenForEveryFile) {
    CreateTargetDatabase(target);
    StampFiles(3);
    service.SetDelay(4000ms);
    StartWeb();
    Run();
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               "1 数据添加成功", "2 数据添加成功", "3 数据添加成功", "",
                               "操作完成，操作总数：3, 成功数：3,更名失败数：0,无记录数：0"}));
}

// During the wait timers run and the window paints; a click on the data
// source toggle waits for the request to end, then applies from the next
// file on, as a click between two files does.
TEST_F(WebTimeout, WindowPaintsButTakesNoInputWhileTheServiceIsAwaited) {
    CreateTargetDatabase(target);
    StampFiles(2);
    service.SetDelay(800ms);
    StartWeb();
    form->show();

    struct PaintSeen : QObject {
        SongService* service;
        int paintsInWait = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && service->waiting() > 0) ++paintsInWait;
            return false;
        }
    } paints;
    paints.service = &service;
    form->installEventFilter(&paints);

    int ticksInWait = 0;
    bool posted = false;
    bool clickHandledInWait = false;
    QTimer tick;
    tick.setInterval(30);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (service.waiting() == 0) return;
        ++ticksInWait;
        if (form->SpeedButton3->isChecked()) clickHandledInWait = true;
        if (posted) return;
        posted = true;
        QAbstractButton* cube = form->SpeedButton3;
        const QPointF at(cube->width() / 2.0, cube->height() / 2.0);
        const QPointF global = cube->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                cube, new QMouseEvent(type, at, global, Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                       : Qt::NoButton,
                                      Qt::NoModifier));
        form->update();
    });
    tick.start();
    Run();
    tick.stop();

    EXPECT_TRUE(posted);
    EXPECT_GE(ticksInWait, 3);
    EXPECT_GE(paints.paintsInWait, 1);
    EXPECT_FALSE(clickHandledInWait);
    // The click came through before the second file: local data, no request.
    EXPECT_TRUE(form->SpeedButton3->isChecked());
    EXPECT_TRUE(form->rb1->isChecked());
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               "1 数据添加成功", In("f02.mpg") + " 本地数据库无此数据，数据添加失败。",
                               "", "操作完成，操作总数：2, 成功数：1,更名失败数：0,无记录数：1"}));
}

}  // namespace
}  // namespace testing_support
