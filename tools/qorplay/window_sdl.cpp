#include <SDL.h>

#include <cstring>
#include <utility>
#include <vector>

#include "file_stamps.h"
#include "png_io.h"
#include "preview_control.h"
#include "window.h"

namespace qorplay {

struct LiveWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    double deadline = 0;  // SDL ticks at which the next frame is due; 0: now

    PreviewControl control;
    int64_t replayTo = 0;
    std::vector<int64_t> clicks;  // the frames of the reader's clicks in this run, in order
    size_t clicksReplayed = 0;
    FileStamps watched;
    uint64_t nextLook = 0;
    RunEnd end = RunEnd::Quit;
    int64_t endFrame = 0;
};

bool WindowAvailable() { return true; }

LiveWindow* OpenLiveWindow(std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open a window: no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a scene
    // played there would wait for input that can never come.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        *error = std::string("cannot open a window: no display (SDL's video driver is ") +
                 (driver ? driver : "none") + ")";
        SDL_Quit();
        return nullptr;
    }
    return new LiveWindow;
}

void CloseLiveWindow(LiveWindow* w) {
    if (!w) return;
    if (w->texture) SDL_DestroyTexture(w->texture);
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    if (w->window) SDL_DestroyWindow(w->window);
    delete w;
    SDL_Quit();
}

void BeginRun(LiveWindow* w, int64_t replayTo, std::vector<std::string> watched) {
    w->replayTo = replayTo;
    // A replay repeats the clicks of the frames it replays; a new start forgets them.
    std::erase_if(w->clicks, [replayTo](int64_t frame) { return frame > replayTo; });
    w->clicksReplayed = 0;
    w->watched = FileStamps(std::move(watched));
    w->end = RunEnd::Quit;
    w->endFrame = 0;
    w->deadline = 0;
}

RunEnd TakeRunEnd(LiveWindow* w, int64_t* frame) {
    *frame = w->endFrame;
    return std::exchange(w->end, RunEnd::Quit);
}

namespace {

// How often --watch looks at the files.
constexpr uint64_t kLookIntervalMs = 300;
// While paused, how often input is read.
constexpr uint32_t kPausedPollMs = 10;

bool Open(LiveWindow* w, int width, int height, std::ostream& err) {
    w->window = SDL_CreateWindow("qorplay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE);
    if (w->window) w->renderer = SDL_CreateRenderer(w->window, -1, 0);
    // The display's bytes are blue, green, red: BGR24 in SDL's terms.
    if (w->renderer)
        w->texture =
            SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!w->texture) {
        err << "qorplay: cannot open a window: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_RenderSetLogicalSize(w->renderer, width, height);
    w->width = width;
    w->height = height;
    return true;
}

void Show(LiveWindow* w, Player& player) {
    QorPixels px{};
    if (QorGetDcPixels(player.OutputDc(), &px) == 0 && px.width == w->width && px.height == w->height) {
        SDL_UpdateTexture(w->texture, nullptr, px.bits, px.stride);
        SDL_RenderClear(w->renderer);
        SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
        SDL_RenderPresent(w->renderer);
    }
    SDL_SetWindowTitle(
        w->window,
        PreviewTitle(player.options().scene, player.OutputFrames(), player.ElapsedMs(), w->control).c_str());
}

PreviewKey KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
            return PreviewKey::Space;
        case SDLK_RIGHT:
            return PreviewKey::Right;
        case SDLK_r:
            return PreviewKey::R;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // + without shift on most layouts
        case SDLK_KP_PLUS:
            return PreviewKey::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return PreviewKey::Minus;
        case SDLK_F2:
            return PreviewKey::F2;
        case SDLK_ESCAPE:
            return PreviewKey::Escape;
        default:
            return PreviewKey::Other;
    }
}

void SaveSnapshot(Player& player) {
    QorPixels px{};
    if (QorGetDcPixels(player.OutputDc(), &px) != 0) return;
    const std::string path =
        SnapshotPath(player.options().outDir, player.options().scene, player.OutputFrames());
    std::string error;
    if (WriteBgrPng(path, px.bits, px.width, px.height, px.stride, &error))
        player.out() << "qorplay: saved " << path << "\n";
    else
        player.err() << "qorplay: cannot write " << path << ": " << error << "\n";
}

void Click(LiveWindow* w, Player& player) {
    w->clicks.push_back(player.FrameCount());
    w->clicksReplayed = w->clicks.size();
    player.Click();
}

void ReplayClicks(LiveWindow* w, Player& player) {
    for (; w->clicksReplayed < w->clicks.size() && w->clicks[w->clicksReplayed] <= player.FrameCount();
         ++w->clicksReplayed)
        player.Click();
}

bool EndRun(LiveWindow* w, RunEnd end, const Player& player) {
    w->end = end;
    w->endFrame = player.FrameCount();
    return false;
}

// Handles one event; false when it ends the run. *step is set by a step key.
bool Handle(LiveWindow* w, Player& player, const SDL_Event& e, bool* step) {
    if (e.type == SDL_QUIT) return EndRun(w, RunEnd::Quit, player);
    if (e.type == SDL_MOUSEBUTTONDOWN) Click(w, player);
    if (e.type != SDL_KEYDOWN) return true;
    const PreviewKey key = KeyOf(e.key.keysym.sym);
    // Held down, only the step key repeats.
    if (e.key.repeat && key != PreviewKey::Right) return true;
    switch (w->control.Press(key)) {
        case PreviewAction::Click:
            Click(w, player);
            break;
        case PreviewAction::Step:
            *step = true;
            break;
        case PreviewAction::SaveFrame:
            SaveSnapshot(player);
            break;
        case PreviewAction::Restart:
            return EndRun(w, RunEnd::Restart, player);
        case PreviewAction::Quit:
            return EndRun(w, RunEnd::Quit, player);
        case PreviewAction::None:
            break;
    }
    return true;
}

}  // namespace

bool PresentFrame(LiveWindow* w, Player& player) {
    // Replaying after a reload: straight to the frame that was showing, with
    // the reader's clicks where they were.
    ReplayClicks(w, player);
    if (player.FrameCount() < w->replayTo) return true;
    QorPixels px{};
    if (!w->window && QorGetDcPixels(player.OutputDc(), &px) == 0 &&
        !Open(w, px.width, px.height, player.err())) {
        player.StopRun(1);
        return false;
    }
    bool step = false;
    for (bool first = true; w->window; first = false) {
        bool changed = first;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (!Handle(w, player, e, &step)) return false;
            changed = true;
        }
        if (changed) Show(w, player);
        if (SDL_GetTicks64() >= w->nextLook) {
            w->nextLook = SDL_GetTicks64() + kLookIntervalMs;
            if (w->watched.Changed()) return EndRun(w, RunEnd::Reload, player);
        }
        if (!w->control.paused || step) break;
        w->deadline = 0;
        SDL_Delay(kPausedPollMs);
    }
    // Real time paces the manual clock: one frame per interval at the chosen
    // speed, without racing to catch up after a stall.
    const double now = static_cast<double>(SDL_GetTicks64());
    if (w->deadline == 0 || now > w->deadline + 250) w->deadline = now;
    w->deadline += player.IntervalMs() / w->control.Speed();
    if (w->deadline > now) SDL_Delay(static_cast<uint32_t>(w->deadline - now));
    return true;
}

}  // namespace qorplay
