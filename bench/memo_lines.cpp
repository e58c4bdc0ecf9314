// Lines added to the log memo during a run, events processed every 20 lines
// as the run's pump does, against a floor that puts the same lines into a
// plain text edit in the same batches and scrolls it to its end after each.
// A second comparison weighs the memory the memo holds for a log, with the
// focus on another control as during a run, against the log's lines kept
// once as UTF-8 text: its "time" is the heap grown, one microsecond for one
// KiB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QLineEdit>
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

// A result line of about 90 bytes, as the import run writes them.
std::string ResultLine(int64_t i) {
    const std::string n = std::to_string(100000 + i);
    return "/srv/ktv/歌曲/song" + n + ".mpg 更名成功：/srv/ktv/歌曲/" + n + ".mpg  数据添加成功";
}

size_t HeapInUse() {
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

void Heap(benchmark::State& state, size_t before) {
    const double kib = static_cast<double>(HeapInUse() - before) / 1024.0;
    state.SetIterationTime(kib * 1e-6);
    state.counters["heap_mib"] = kib / 1024.0;
}

void MemoMemory(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        auto* other = new QLineEdit(&window);
        window.resize(480, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QApplication::processEvents();
        ::malloc_trim(0);
        const size_t before = HeapInUse();
        auto* memo = new gui::Memo(&window);
        memo->setGeometry(8, 40, 462, 113);
        memo->show();
        for (int64_t i = 0; i < state.range(0); ++i) {
            memo->Add(ResultLine(i));
            if (i % kBatch == kBatch - 1) QApplication::processEvents();
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(memo->Count());
        Heap(state, before);
    }
}

void TextMemory(benchmark::State& state) {
    for (auto _ : state) {
        size_t size = 0;
        for (int64_t i = 0; i < state.range(0); ++i) size += ResultLine(i).size() + 1;
        ::malloc_trim(0);
        const size_t before = HeapInUse();
        std::string text;
        text.reserve(size);
        for (int64_t i = 0; i < state.range(0); ++i) {
            text += ResultLine(i);
            text += '\n';
        }
        benchmark::DoNotOptimize(text.data());
        Heap(state, before);
    }
}

void Once(benchmark::internal::Benchmark* b) {
    for (int64_t s : bench::Sizes()) b->Arg(s);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(MemoAdd)->Apply(bench::AtSizes);
BENCHMARK(DocumentInsert)->Apply(bench::AtSizes);
BENCHMARK(MemoMemory)->Apply(Once);
BENCHMARK(TextMemory)->Apply(Once);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    {
        // Fonts and glyph caches are made once, before any heap is weighed.
        gui::Memo warm;
        Place(warm);
        for (int64_t i = 0; i < 4 * gui::Memo::kKeptLines; ++i) warm.Add(ResultLine(i));
        QApplication::processEvents();
    }
    return bench::RunComparisons(argc, argv,
                                 {{"MemoAdd", "DocumentInsert", 1.5},
                                  {"MemoMemory", "TextMemory", 1.5, 100000}});
}
