// Race quality of the computer riders: seeded 8-racer Circuit races on the real tracks,
// every racer (the player's bike too) driven by OpponentControl. Prints one CSV line per race
// and a summary per difficulty: finish share, respawns per racer per lap, mean lap time, position
// swaps per lap, and simulated seconds per wall-clock second.
//
// Races run in separate processes (the world is one per process), --jobs at a time.
//
//   ai_race_quality [--track NAME]... [--races N] [--laps N] [--first-seed N] [--assets DIR] [--jobs N]
#include <fmt/format.h>

#include "platform/physics/PhysicMaterial.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LargePages.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/ai/OpponentControl.h"
#include "racing/progress/ProgressTracker.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RacerDrivers.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackLayout.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/SurfaceManager.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Tarvik;

namespace {

struct Options {
    std::vector<std::string> tracks;
    int races = 21, laps = 3, jobs = 1;
    unsigned firstSeed = 1;
    std::string assets;
};

// Totals over all racers of one race. swaps counts changes of rank, so one pass between two riders
// adds 2, and PrintSummary halves it. lapTimes mixes the laps of all racers.
struct RaceResult {
    int racers = 0, finished = 0, respawns = 0, swaps = 0;
    float racerLaps = 0, simSeconds = 0, wallSeconds = 0;
    std::vector<float> lapTimes;
};

// What one racer did, read from its record every frame.
struct Watch {
    Statistics* stats = nullptr;
    Vector3 last;
    // Laps count from 1, so the rise to 2 records the first lap time. Rank 0 means that no rank
    // has been read yet.
    int lap = 1, rank = 0;
    int node = 0;
    float nodeAt = 0;  // s of the race when it last passed a new route node
};

// Climbs from the working directory towards the root until a folder holds assets/Tracks, so the
// program also works when started in a subfolder.
std::string FindAssets() {
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets/Tracks")) return (dir / "assets").string();
        // The root is its own parent, so without this break the search would never end there.
        if (dir == dir.parent_path()) break;
    }
    return "assets";
}

void AddSurfaces() {
    auto* surfaces = GameObject::Create("SurfaceManager")->AddComponent<SurfaceManager>();
    surfaces->physicMaterialSurface = {
        {"Road", SurfaceType::OnRoad, "OnRoad", nullptr, {}, true, false},
        {"Grass", SurfaceType::OffRoad, "OffRoad", nullptr, {}, false, true},
    };
}

// Every racer rides under the computer driver, the player's bike at the race's difficulty.
void InstallDrivers(AiDifficulty difficulty) {
    OpponentControl::Install();
    RacerDrivers::player.find = [](GameObject&) -> Component* { return nullptr; };
    // The difficulty is captured by value, because the hook stays in RacerDrivers after this
    // function has returned.
    RacerDrivers::player.add = [difficulty](GameObject& racer) -> Component* {
        OpponentControl* driver = OpponentControl::AddTo(racer);
        driver->difficulty = difficulty;
        return driver;
    };
}

// Templates are registered before the registry is asked for their keys, and the track is built
// before its layout's containers are handed over. No frame runs in here, so the RaceManager fields
// are all set before the first PlayerLoop::Frame.
RaceManager* SetUpRace(const std::string& track, const Options& options, AiDifficulty difficulty) {
    std::vector<std::string> keys = BikeTemplates::Register();
    InstallDrivers(difficulty);
    auto* layout = TrackBuilder::Build(track, options.assets)->GetComponent<TrackLayout>();
    AddSurfaces();
    GameObject::Create("RankManager")->AddComponent<RankManager>();
    auto* race = GameObject::Create("RaceManager")->AddComponent<RaceManager>();
    race->pathContainer = layout->pathContainer;
    race->spawnpointContainer = layout->spawnContainer;
    race->checkpointContainer = layout->checkpointContainer;
    race->totalRacers = 8;
    race->totalLaps = options.laps;
    race->aiDifficulty = difficulty;
    race->allowDuplicateRacers = true;
    // The first key gives the player's bike. The opponents' list gets one bike for every key, that
    // first one included.
    race->playerCar = PrefabRegistry::Find("PlayerVehicles/" + keys.front());
    for (const std::string& key : keys) race->opponentCars.push_back(PrefabRegistry::Find("OpponentVehicles/" + key));
    return race;
}

// Runs once after every frame. Each check compares the record with the value kept from the frame
// before and then replaces it, so an event is counted once.
void Observe(std::vector<Watch>& watches, RaceResult& result, float now_s) {
    for (Watch& w : watches) {
        if (w.stats->currentNodeNumber != w.node) w.node = w.stats->currentNodeNumber, w.nodeAt = now_s;
        Vector3 now = w.stats->transform()->position();
        // More than 8 m in one 0.02 s frame would mean over 400 m/s, so it is counted as a respawn
        // and not as riding.
        if ((now - w.last).magnitude() > 8) ++result.respawns;  // a bike covers ~1.5 m a step
        w.last = now;
        if (w.stats->lap > w.lap) {
            w.lap = w.stats->lap;
            result.lapTimes.push_back(w.stats->prevLapCounter);
        }
        // The first rank read only sets the baseline. When the riders in places 2 and 3 trade,
        // both see a change and swaps rises by 2.
        if (w.rank != 0 && w.stats->rank != w.rank) ++result.swaps;
        w.rank = w.stats->rank;
    }
}

RaceResult RunRace(const std::string& track, const Options& options, AiDifficulty difficulty, unsigned seed) {
    platform::testing::Sandbox sandbox;
    Resources::setRoot(options.assets);
    // Seeded before SetUpRace, so that random draws made while the scene is built follow the seed
    // as well.
    Random::InitState(seed);
    auto start = std::chrono::steady_clock::now();
    RaceManager* race = SetUpRace(track, options, difficulty);
    RaceResult result;
    std::vector<Watch> watches;
    float limit = 0;
    for (int frame = 0;; ++frame) {
        PlayerLoop::Frame(0.02);
        // The watches are filled after the first frame but before the first Observe. Each starts
        // from its racer's current position, so the distance from the world's origin is not taken
        // for a respawn.
        if (frame == 0) {
            for (Statistics* s : Object::FindObjectsOfType<Statistics>()) watches.push_back({s, s->transform()->position()});
            // With a raceDistance of 2000 and 3 laps the limit is 20 + 3 * 2000 / 10 = 620
            // simulated seconds. It ends a race in which a rider is stuck for good.
            limit = 20 + static_cast<float>(options.laps) * race->raceDistance / 10.0f;  // 10 m/s is a crawl
        }
        // Multiplied from the frame number instead of summed, so rounding errors do not pile up:
        // frame 1500 gives 30 s.
        result.simSeconds = static_cast<float>(frame) * 0.02f;
        Observe(watches, result, result.simSeconds);
        bool all = true;
        for (Watch& w : watches) all = all && w.stats->finishedRace;
        if (all || result.simSeconds > limit) break;
    }
    result.racers = static_cast<int>(watches.size());
    for (Watch& w : watches) {
        result.finished += w.stats->finishedRace ? 1 : 0;
        // Setting AI_RACE_VERBOSE to any value turns this on. It goes to stderr, which keeps the
        // CSV on stdout intact; -1 stands for a missing tracker or bike.
        if (!w.stats->finishedRace && std::getenv("AI_RACE_VERBOSE")) {
            Vector3 p = w.stats->transform()->position();
            auto* tracker = w.stats->GetComponent<ProgressTracker>();
            float off = tracker ? Vector3::Distance(tracker->progressPoint().position, p) : -1;
            auto* bike = w.stats->GetComponent<Motorbike_Controller>();
            std::fprintf(stderr, "unfinished %s %s%s: lap %d node %d at (%.0f, %.0f, %.0f), %.0f s since a new node, "
                         "%.0f m from the route, speed %.0f\n", track.c_str(), w.stats->racerName().c_str(),
                         w.stats->isPlayer() ? " (player)" : "", w.stats->lap, w.stats->currentNodeNumber, p.x, p.y, p.z,
                         result.simSeconds - w.nodeAt, off, bike ? bike->currentSpeed() : -1.0f);
        }
        // The lap being ridden is not complete: a racer last seen on lap 3 adds 2.
        result.racerLaps += static_cast<float>(w.lap - 1);
    }
    // The clock started before SetUpRace, so building the track counts towards the wall time.
    result.wallSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    return result;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--track") options.tracks.push_back(value);
        else if (flag == "--races") options.races = std::atoi(value.c_str());
        else if (flag == "--laps") options.laps = std::atoi(value.c_str());
        else if (flag == "--first-seed") options.firstSeed = static_cast<unsigned>(std::atoi(value.c_str()));
        else if (flag == "--assets") options.assets = value;
        else if (flag == "--jobs") options.jobs = std::atoi(value.c_str());
        else std::fprintf(stderr, "unknown option %s\n", flag.c_str()), std::exit(2);
    }
    if (options.assets.empty()) options.assets = FindAssets();
    if (options.tracks.empty()) options.tracks = {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"};
    // atoi gives 0 for text that is not a number, so "--races x" is stopped here too.
    if (options.races < 1 || options.laps < 1 || options.jobs < 1)
        std::fprintf(stderr, "--races, --laps and --jobs take 1 or more\n"), std::exit(2);
    return options;
}

struct Tally {
    RaceResult sum;
    int races = 0;
    void Add(const RaceResult& r) {
        ++races;
        sum.racers += r.racers, sum.finished += r.finished, sum.respawns += r.respawns, sum.swaps += r.swaps;
        sum.racerLaps += r.racerLaps, sum.simSeconds += r.simSeconds, sum.wallSeconds += r.wallSeconds;
        sum.lapTimes.insert(sum.lapTimes.end(), r.lapTimes.begin(), r.lapTimes.end());
    }
    // Weighs every lap alike, whichever race it came from: 10 laps of 60 s and 20 of 66 s give
    // 1920 / 30 = 64 s. With no laps it is 0.
    float MeanLap() const {
        float total = 0;
        for (float t : sum.lapTimes) total += t;
        return sum.lapTimes.empty() ? 0 : total / static_cast<float>(sum.lapTimes.size());
    }
};

void PrintSummary(const std::string& track, const std::map<AiDifficulty, Tally>& tallies, int laps) {
    for (const auto& [difficulty, t] : tallies) {
        const RaceResult& s = t.sum;
        // Rates use the laps set for the race, not those ridden. Seven races of 8 racers over 3
        // laps with 21 respawns give 21 / (56 * 3) = 0.125, and 84 rank changes give 42 / 21 = 2
        // swaps a lap. Wall time is summed over races, so sim/wall is the pace of a single race,
        // not of the parallel batch.
        std::printf("summary,%s,%s,races=%d,finished=%.1f%%,respawns/racer/lap=%.3f,meanLap=%.2fs,swaps/lap=%.2f,sim/wall=%.1f\n",
                    track.c_str(), AiDifficultyName(difficulty).c_str(), t.races, 100.0 * s.finished / s.racers,
                    s.respawns / (s.racers * static_cast<double>(laps)), t.MeanLap(),
                    s.swaps / 2.0 / (t.races * static_cast<double>(laps)), s.simSeconds / s.wallSeconds);
    }
}


// A race's result as one text line, so a child process can hand it back through a pipe.
std::string Encode(const RaceResult& r) {
    // The number of lap times comes before them, so that Decode knows how many to read.
    std::string line = fmt::format("{} {} {} {} {} {} {} {}", r.racers, r.finished, r.respawns, r.swaps, r.racerLaps,
                                   r.simSeconds, r.wallSeconds, r.lapTimes.size());
    for (float t : r.lapTimes) line += fmt::format(" {}", t);
    return line + "\n";
}

RaceResult Decode(const std::string& text) {
    RaceResult r;
    std::istringstream in(text);
    size_t laps = 0;
    in >> r.racers >> r.finished >> r.respawns >> r.swaps >> r.racerLaps >> r.simSeconds >> r.wallSeconds >> laps;
    r.lapTimes.resize(laps);
    for (float& t : r.lapTimes) in >> t;
    // A child that died before writing leaves empty text, and a cut-off line runs out of numbers;
    // both set the stream's fail state and end the whole run.
    if (!in) std::fprintf(stderr, "a race process gave no result\n"), std::exit(1);
    return r;
}

struct Job {
    std::string track;
    AiDifficulty difficulty;
    unsigned seed;
    // Both stay -1 when the race runs in this process.
    pid_t pid = -1;
    int pipe = -1;
    RaceResult result;
};

void Launch(Job& job, const Options& options) {
    int ends[2];
    if (pipe(ends) != 0) std::perror("pipe"), std::exit(1);
    // Text still buffered here would be copied into the child and could be printed twice.
    std::fflush(stdout);
    job.pid = fork();
    if (job.pid < 0) std::perror("fork"), std::exit(1);
    if (job.pid == 0) {
        close(ends[0]);
        std::string line = Encode(RunRace(job.track, options, job.difficulty, job.seed));
        ssize_t written = write(ends[1], line.data(), line.size());
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    // The parent must drop its write end, or Collect's read would never see the end of the data.
    // It also keeps children forked later from inheriting it.
    close(ends[1]);
    job.pipe = ends[0];
}

void Collect(Job& job) {
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting: a child whose line overfills the pipe blocks in write until
    // someone reads, so waiting first could hang both.
    for (ssize_t n; (n = read(job.pipe, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(job.pipe);
    int status = 0;
    waitpid(job.pid, &status, 0);
    job.result = Decode(text);
}

void RunAll(std::vector<Job>& jobs, const Options& options) {
    if (options.jobs == 1) {
        for (Job& job : jobs) job.result = RunRace(job.track, options, job.difficulty, job.seed);
        return;
    }
    // Jobs from done up to next are running. With --jobs 4, jobs 0 to 3 start, and job 4 starts
    // once job 0 has been collected.
    size_t next = 0, done = 0;
    while (done < jobs.size()) {
        while (next < jobs.size() && next - done < static_cast<size_t>(options.jobs)) Launch(jobs[next++], options);
        Collect(jobs[done++]);  // in order: the next one is usually done by then
    }
}

}  // namespace

int main(int argc, char** argv) {
    LargePages::Enable();  // as the game's main does; the races' processes inherit it
    Options options = Parse(argc, argv);
    // Races take the levels in turn while the seed rises by one, so the default 21 races give 7
    // per level on each track, and every track gets the same seeds.
    const AiDifficulty levels[] = {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard};
    std::vector<Job> jobs;
    for (const std::string& track : options.tracks)
        for (int n = 0; n < options.races; ++n)
            jobs.push_back({track, levels[n % 3], options.firstSeed + static_cast<unsigned>(n)});
    RunAll(jobs, options);
    std::printf("race,track,difficulty,seed,racers,finished,respawns,meanLap,swaps,simSeconds\n");
    std::map<std::string, std::map<AiDifficulty, Tally>> tallies;
    for (const Job& job : jobs) {
        const RaceResult& r = job.result;
        // A tally of just this race, used for its MeanLap.
        Tally one;
        one.Add(r);
        std::printf("race,%s,%s,%u,%d,%d,%d,%.2f,%d,%.1f\n", job.track.c_str(), AiDifficultyName(job.difficulty).c_str(),
                    job.seed, r.racers, r.finished, r.respawns, one.MeanLap(), r.swaps, r.simSeconds);
        tallies[job.track][job.difficulty].Add(r);
    }
    for (const std::string& track : options.tracks) PrintSummary(track, tallies[track], options.laps);
    return 0;
}
