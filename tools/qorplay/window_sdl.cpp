#include <SDL.h>

#include "window.h"

namespace qorplay {

struct LiveWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t deadline = 0;
};

bool WindowAvailable() { return true; }

LiveWindow* OpenLiveWindow(std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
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

namespace {

bool Open(LiveWindow* w, int width, int height, const std::string& title, std::ostream& err) {
    w->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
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

}  // namespace

bool PresentFrame(LiveWindow* w, Player& player) {
    QorPixels px{};
    if (!w->window && QorGetDcPixels(player.OutputDc(), &px) == 0 &&
        !Open(w, px.width, px.height, "qorplay - " + player.options().scene, player.err())) {
        player.StopRun(1);
        return false;
    }
    if (w->texture && QorGetDcPixels(player.OutputDc(), &px) == 0 && px.width == w->width &&
        px.height == w->height) {
        SDL_UpdateTexture(w->texture, nullptr, px.bits, px.stride);
        SDL_RenderClear(w->renderer);
        SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
        SDL_RenderPresent(w->renderer);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_ESCAPE) return false;
            if (!e.key.repeat) player.Click();
        }
        if (e.type == SDL_MOUSEBUTTONDOWN) player.Click();
    }
    // Real time paces the manual clock: one frame per interval, without
    // racing to catch up after a stall.
    const uint64_t now = SDL_GetTicks64();
    if (w->deadline == 0 || now > w->deadline + 250) w->deadline = now;
    w->deadline += player.IntervalMs();
    if (w->deadline > now) SDL_Delay(static_cast<uint32_t>(w->deadline - now));
    return true;
}

}  // namespace qorplay
