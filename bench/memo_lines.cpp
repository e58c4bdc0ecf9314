// Lines added to the log memo during a run, events processed every 20 lines
// as the run's pump does, against a floor that puts the same lines into a
// plain text edit in the same batches and scrolls it to its end after each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <cstdlib>
#include <string>

#include "bench/floor_compare.h"
#include "platform/gui/memo.h"

namespace {

constexpr int kBatch = 20;

std::string Line(int64_t i) {
    return "歌曲" + std::to_string(i) + ".mpg   ID:0000" + std::to_string(10000 + i % 90000) +
           "  写入成功！2012/05/03,14:07:09";
}

template <typename Edit>
void Place(Edit& edit) {
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.resize(462, 113);
    edit.show();
    QApplication::processEvents();
}

void MemoAdd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gui::Memo memo;
        Place(memo);
        state.ResumeTiming();
        for (int64_t i = 0; i < state.range(0); ++i) {
            memo.Add(Line(i));
            if (i % kBatch == kBatch - 1) QApplication::processEvents();
        }
        benchmark::DoNotOptimize(memo.Count());
    }
}

void DocumentInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        Place(edit);
        state.ResumeTiming();
        QString pending;
        auto flush = [&] {
            QTextCursor cursor(edit.document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(pending);
            pending.clear();
            edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
        };
        for (int64_t i = 0; i < state.range(0); ++i) {
            pending += QString::fromStdString(Line(i));
            pending += QChar('\n');
            if (i % kBatch == kBatch - 1) {
                flush();
                QApplication::processEvents();
            }
        }
        flush();
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
}

BENCHMARK(MemoAdd)->Apply(bench::AtSizes);
BENCHMARK(DocumentInsert)->Apply(bench::AtSizes);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return bench::RunComparisons(argc, argv, {{"MemoAdd", "DocumentInsert", 1.5}});
}
