#include "platform/input/SdlInput.h"

#include "platform/storage/Application.h"

#include <SDL.h>

void SdlInput::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) Application::Quit();
    }
}
