// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Nanoseconds per pixel of CScreen::DrawLine on four fixed workloads in a
// 640 x 480 buffer, each measured beside two references on the very same
// segments:
//   sdl   - SDL's software renderer drawing into an ARGB8888 surface;
//   floor - the same pixels stored from a precomputed offset list, with no
//           rasterizing at all: about as fast as any line drawer can write.
// Every benchmark is named <workload>/<ours|sdl|floor> and reports the
// counter per_px, CPU seconds per pixel written (shown as ns);
// scripts/bench.sh turns the medians into ratios.

#include "figure/LineOracle.h"
#include "graphics/CScreen.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Opaque, with four different bytes, so no fill can pass for a byte memset.
const CColor kInk(0xFF3366CCu);

struct Segment {
    int x0, y0, x1, y1;
};

// A workload: `count` segments whose end points differ by up to maxDx and
// maxDy, each placed at random where both ends fit in the buffer.
struct Recipe {
    const char* name;
    int count;
    int maxDx;
    int maxDy;
    uint32_t seed;
};

// short: the figure's own kind. One degree of a radius-200 curve moves the end
// point by at most 4 in each axis: 2 to 5 pixels, in every direction. The
// figure's zero-length segments are left out: they draw nothing here and a
// point in SDL, so the three would not write the same pixels.
// random: any direction, up to 400 along each axis.
// horizontal, vertical: up to 400 long, either way.
// The counts put a few tens of thousands of pixels in each iteration.
constexpr Recipe kRecipes[] = {
    {"short", 8192, 4, 4, 1001},
    {"random", 256, 400, 400, 1002},
    {"horizontal", 256, 400, 0, 1003},
    {"vertical", 256, 0, 400, 1004},
};

struct Workload {
    std::string name;
    std::vector<Segment> segments;
    // Every pixel DrawLine writes, as buffer offsets in drawing order.
    std::vector<int32_t> offsets;
};

// The raw mt19937 sequence is fixed by the standard; the std distributions
// are not, so the workloads would differ between standard libraries.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine(seed) {}

    int In(int lo, int hi)
    {
        return lo + static_cast<int>(engine() % static_cast<uint32_t>(hi - lo + 1));
    }

private:
    std::mt19937 engine;
};

std::vector<Segment> MakeSegments(const Recipe& recipe)
{
    Dice dice(recipe.seed);
    std::vector<Segment> segments;
    while (static_cast<int>(segments.size()) < recipe.count) {
        const int dx = dice.In(-recipe.maxDx, recipe.maxDx);
        const int dy = dice.In(-recipe.maxDy, recipe.maxDy);
        if (dx == 0 && dy == 0)
            continue;
        const int x0 = dice.In(std::max(0, -dx), kWidth - 1 - std::max(0, dx));
        const int y0 = dice.In(std::max(0, -dy), kHeight - 1 - std::max(0, dy));
        segments.push_back({x0, y0, x0 + dx, y0 + dy});
    }
    return segments;
}

// The pixels from the closed form the tests hold DrawLine to, not from the
// walk, so the floor does not inherit DrawLine's own arithmetic.
std::vector<int32_t> Offsets(const std::vector<Segment>& segments)
{
    std::vector<int32_t> offsets;
    for (const Segment& s : segments)
        for (const auto& [x, y] : ClosedFormLine(s.x0, s.y0, s.x1, s.y1))
            offsets.push_back(x + y * kWidth);
    return offsets;
}

void ReportPixels(benchmark::State& state, const Workload& w)
{
    const double pixels = static_cast<double>(w.offsets.size());
    state.counters["px"] = pixels;
    // A rate is value / seconds; inverted, it is seconds per pixel.
    state.counters["per_px"] =
        benchmark::Counter(pixels * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Ours(benchmark::State& state, CScreen& screen, const Workload& w)
{
    for (auto _ : state) {
        for (const Segment& s : w.segments)
            screen.DrawLine(s.x0, s.y0, s.x1, s.y1, kInk);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, w);
}

void Sdl(benchmark::State& state, SDL_Renderer* renderer, const Workload& w)
{
    for (auto _ : state) {
        for (const Segment& s : w.segments)
            SDL_RenderDrawLine(renderer, s.x0, s.y0, s.x1, s.y1);
        // A batching SDL only queues the lines; flushing draws them here,
        // inside the timing.
        if (SDL_RenderFlush(renderer) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
    }
    ReportPixels(state, w);
}

void StoreFloor(benchmark::State& state, CColor* buffer, const Workload& w)
{
    for (auto _ : state) {
        // Hide where the buffer is, so no store can be proven dead or merged
        // across iterations; the clobber makes every store happen.
        CColor* pixels = buffer;
        benchmark::DoNotOptimize(pixels);
        for (const int32_t offset : w.offsets)
            pixels[offset] = kInk;
        benchmark::ClobberMemory();
    }
    ReportPixels(state, w);
}

// The floor must write exactly DrawLine's pixels, or its ratio means nothing.
bool SamePixels(CScreen& screen, std::vector<CColor>& floorBuffer, const Workload& w)
{
    const CColor blank(0u);
    screen.Clear(blank);
    std::fill(floorBuffer.begin(), floorBuffer.end(), blank);
    for (const Segment& s : w.segments)
        screen.DrawLine(s.x0, s.y0, s.x1, s.y1, kInk);
    for (const int32_t offset : w.offsets)
        floorBuffer[static_cast<size_t>(offset)] = kInk;
    return std::equal(floorBuffer.begin(), floorBuffer.end(), screen.Pixels(),
                      [](CColor a, CColor b) { return a.Packed() == b.Packed(); });
}

struct Comparison {
    long sdlInked = 0;      // pixels SDL gave the ink
    long disagreements = 0; // pixels where SDL and DrawLine differ on that
};

// Draws the workload once through SDL, flushed as in the benchmark, and
// compares the surface with the floor's buffer (which holds DrawLine's pixels).
Comparison CompareWithSdl(SDL_Surface* surface, SDL_Renderer* renderer,
                          const std::vector<CColor>& floorBuffer, const Workload& w)
{
    SDL_FillRect(surface, nullptr, 0);
    for (const Segment& s : w.segments)
        SDL_RenderDrawLine(renderer, s.x0, s.y0, s.x1, s.y1);
    SDL_RenderFlush(renderer);
    Comparison c;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kWidth; ++x) {
            const bool sdlInked = row[x] == kInk.Packed();
            const bool inked =
                floorBuffer[static_cast<size_t>(x + y * kWidth)].Packed() == kInk.Packed();
            c.sdlInked += sdlInked;
            c.disagreements += sdlInked != inked;
        }
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // No display is needed: DrawLine only writes the buffer.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
    CScreen screen;
    screen.Init("velmora6 bench", kWidth, kHeight);
    screen.CreateBuffer();

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr ||
        SDL_SetRenderDrawColor(renderer, kInk.r, kInk.g, kInk.b, kInk.a) != 0) {
        std::fprintf(stderr, "SDL software renderer: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<CColor> floorBuffer(static_cast<size_t>(kWidth) * kHeight);
    std::vector<Workload> workloads;
    for (const Recipe& recipe : kRecipes) {
        Workload w{recipe.name, MakeSegments(recipe), {}};
        w.offsets = Offsets(w.segments);
        workloads.push_back(std::move(w));
    }
    for (const Workload& w : workloads) {
        if (!SamePixels(screen, floorBuffer, w)) {
            std::fprintf(stderr, "%s: DrawLine and the store floor write different pixels\n",
                         w.name.c_str());
            return 1;
        }
        // SDL's rule for exact halves is its own business, so a difference is
        // only noted; but a flush that draws nothing would time no work.
        const Comparison c = CompareWithSdl(surface, renderer, floorBuffer, w);
        if (c.sdlInked == 0) {
            std::fprintf(stderr, "%s: SDL drew nothing\n", w.name.c_str());
            return 1;
        }
        if (c.disagreements != 0)
            std::fprintf(stderr, "note: %s: SDL's pixels differ from DrawLine's at %ld places\n",
                         w.name.c_str(), c.disagreements);
    }

    for (const Workload& w : workloads) {
        benchmark::RegisterBenchmark((w.name + "/ours").c_str(),
                                     [&](benchmark::State& s) { Ours(s, screen, w); });
        benchmark::RegisterBenchmark((w.name + "/sdl").c_str(),
                                     [&](benchmark::State& s) { Sdl(s, renderer, w); });
        benchmark::RegisterBenchmark((w.name + "/floor").c_str(), [&](benchmark::State& s) {
            StoreFloor(s, floorBuffer.data(), w);
        });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    screen.Close();
    return 0;
}
