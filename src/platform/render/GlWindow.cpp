/*
 * Owns the SDL window and its OpenGL context, and serves screen captures from it. Open builds the
 * video subsystem, window and context in that order, and only then registers ReadPixels as the
 * capture source. Present and ReadPixels both work on the current context and size themselves from
 * the drawable, so they follow a resize without any stored dimensions.
 */
#include "platform/render/GlWindow.h"

#include "platform/render/ScreenCapture.h"
#include "platform/runtime/Debug.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

// Undoes Open in reverse. Each step tests its own member, so an Open that failed halfway is
// cleaned up here too. The capture source goes first because its callback holds this object and
// reads through the context.
GlWindow::~GlWindow() {
    if (context_) ScreenCapture::SetSource(nullptr);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError("cannot start video: {}", SDL_GetError());
        return false;
    }
    // Set before the later steps can fail, so the destructor balances the subsystem start even
    // when no window appears.
    ownsVideo_ = true;
    // SDL reads these attributes while creating the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Debug::LogError("cannot open the window: {}", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Debug::LogError("no OpenGL 3.3 core context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    // The callback captures this object's address, so the window must stay in place until the
    // destructor clears the source.
    ScreenCapture::SetSource([this](ScreenCapture::Image& image) {
        return ReadPixels(image.width, image.height, image.rgba);
    });
    Debug::Log("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void GlWindow::Present(float r, float g, float b) {
    glViewport(0, 0, width(), height());
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
}

// Flips the image in place by swapping rows from the outside in: with 5 rows, 0 and 4 swap, then 1
// and 3, and row 2 stays.
bool GlWindow::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    if (!context_) return false;
    width = this->width();
    height = this->height();
    // The outputs already hold the new size when this returns false.
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    // Called between frames: the frame last shown is in the front buffer.
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadBuffer(GL_BACK);
    // GL rows run from the bottom.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * y),
                         rgba.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                         rgba.end() - static_cast<std::ptrdiff_t>(row * (y + 1)));
    return glGetError() == GL_NO_ERROR;
}

// Asks for drawable pixels, not window units, since the two differ on high-DPI displays.
int GlWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}
