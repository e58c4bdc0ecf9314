// The import run on web data, through the window's start button, against the
// loopback song service, with a floor loop of the same GETs over one
// kept-alive libcurl connection to the same service. In Project every song is
// new to songdata, so each lookup also adds its cache row; in ProjectCached
// songdata holds them all already (a folder imported a second time). Client
// is the program's HTTP client alone, waiting through the multi interface,
// over the same floor.
#include <curl/curl.h>

#include <QAbstractButton>
#include <QRadioButton>
#include <memory>
#include <string>

#include "bench/floor_compare.h"
#include "bench/import_world.h"
#include "platform/http_client.h"
#include "support/song_service.h"

namespace {

// A service that knows every number, making each reply as it is asked for
// so that 100,000 songs need not be held.
std::unique_ptr<testing_support::SongService> KnowingService() {
    auto service = std::make_unique<testing_support::SongService>();
    service->On("/ktv.aspx", [](const testing_support::SeenRequest& request, std::string& body,
                                int& status, std::multimap<std::string, std::string>&) {
        const int number = std::stoi(request.target.substr(request.target.find("no=") + 3));
        body = testing_support::SongReplyBody(
            testing_support::SongRecordBytes(testing_support::SampleSong(number)));
        status = 200;
    });
    return service;
}

void RunOnWebData(benchmark::State& state, bool cached) {
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto service = KnowingService();
        bench_support::ImportWorld world(files, 0);
        if (!cached) testing_support::Exec(world.local, "delete from songdata");
        bench_support::ImportWindow window(world);
        *window.services.online = true;
        window.form->rb2->setChecked(true);
        window.form->SiteHost = service->host();
        state.ResumeTiming();

        window.Run();

        state.PauseTiming();
        if (testing_support::ReadRows(world.target, "select count(*) as n from song")[0]["n"]
                .text != std::to_string(files))
            state.SkipWithError("the run did not add every song");
        window.form.reset();
        service.reset();
        state.ResumeTiming();
    }
}

void Project(benchmark::State& state) { RunOnWebData(state, false); }
void ProjectCached(benchmark::State& state) { RunOnWebData(state, true); }

size_t Append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void Floor(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto service = KnowingService();
        const std::string prefix = service->url("/ktv.aspx?no=");
        CURL* curl = curl_easy_init();
        std::string body;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        state.ResumeTiming();

        size_t bytes = 0;
        for (int n = 1; n <= files; ++n) {
            body.clear();
            curl_easy_setopt(curl, CURLOPT_URL, (prefix + std::to_string(n)).c_str());
            if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("a GET failed");
            bytes += body.size();
        }
        benchmark::DoNotOptimize(bytes);

        state.PauseTiming();
        curl_easy_cleanup(curl);
        if (service->connectionCount() != 1) state.SkipWithError("the connection was not kept");
        service.reset();
        state.ResumeTiming();
    }
}

void Client(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto service = KnowingService();
        const std::string prefix = service->url("/ktv.aspx?no=");
        auto client = std::make_unique<platform::HttpClient>();
        int hooks = 0;
        client->SetWaitHook([&hooks] { ++hooks; });
        state.ResumeTiming();

        size_t bytes = 0;
        for (int n = 1; n <= files; ++n) bytes += client->Get(prefix + std::to_string(n)).size();
        benchmark::DoNotOptimize(bytes);

        state.PauseTiming();
        client.reset();
        if (service->connectionCount() != 1) state.SkipWithError("the connection was not kept");
        state.counters["hooks"] = hooks;
        service.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(Project)->Apply(bench::AtSizes);
BENCHMARK(Client)->Apply(bench::AtSizes);
BENCHMARK(ProjectCached)->Apply(bench::AtSizes);
BENCHMARK(Floor)->Apply(bench::AtSizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunComparisons(
        argc, argv,
        {{"Project", "Floor", 2.0, 10000},
         {"ProjectCached", "Floor", 2.0, 10000},
         {"Client", "Floor", 1.2, 10000}});
}
