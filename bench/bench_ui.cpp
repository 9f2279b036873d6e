// The desktop program: from process start to the main window shown (the real program on Qt's
// offscreen platform, median of repeated starts), and the Font command's glyph table drawing for
// DejaVu Serif, with the face loaded afresh and with it loaded already.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "codetable/code_map.h"
#include "common/messages.h"
#include "glyphtable/screen_table.h"
#include "ui/painter_canvas.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `rastrum --quit-when-shown` and returns the seconds until it says the window is shown.
double SecondsToWindowShown() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = RASTRUM_GUI;
    std::string option = "--quit-when-shown";
    char* arguments[] = {program.data(), option.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return -1;
    }
    char line[16] = {};
    const ssize_t got = ::read(pipeEnds[0], line, sizeof line - 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got > 0 && std::string(line).rfind("shown", 0) == 0 ? seconds : -1;
}

void BM_StartToWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = SecondsToWindowShown();
        if (seconds < 0) {
            state.SkipWithError("rastrum did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToWindowShown)->UseManualTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void DrawTable(rastrum::ui::FaceCache& faces) {
    QImage picture(272, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    rastrum::ui::PainterCanvas canvas(painter, faces);
    rastrum::ScreenTableRequest request;
    request.family = "DejaVu Serif";
    request.style = "Book";
    rastrum::CodeMap codes;
    rastrum::NullMessageSink messages;
    rastrum::DrawScreenTable(canvas, request, codes, messages);
}

rastrum::ui::CatalogSource& Catalog() {
    static rastrum::ui::CatalogSource catalog;  // read by the font chooser before any table is drawn
    return catalog;
}

void BM_FontCommandTableFreshFace(benchmark::State& state) {
    Catalog().Get();
    for (auto _ : state) {
        rastrum::ui::FaceCache faces(Catalog());
        DrawTable(faces);
    }
}
BENCHMARK(BM_FontCommandTableFreshFace)->Unit(benchmark::kMillisecond);

void BM_FontCommandTableLoadedFace(benchmark::State& state) {
    rastrum::ui::FaceCache faces(Catalog());
    DrawTable(faces);
    for (auto _ : state) DrawTable(faces);
}
BENCHMARK(BM_FontCommandTableLoadedFace)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
