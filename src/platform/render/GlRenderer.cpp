/*
 * Forwards to the owned window, which must be open before Render runs.
 */
#include "platform/render/GlRenderer.h"

bool GlRenderer::Open(int width, int height) { return window_.Open("Redline Riders", width, height); }

void GlRenderer::Render() { window_.Present(0.45f, 0.62f, 0.85f); }
