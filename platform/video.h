// SDL's video subsystem, shared by the window, display and OpenGL layers, and what it tells of the desktop.
#pragma once

namespace pal {

// Starts SDL video once for the rest of the run, with the engine's hints (SDL installs no
// signal handlers and posts no quit when the last window closes), and loads the OpenGL
// library when the driver has one, so it stays loaded while windows come and go. False when
// no video driver can start; a later call tries again.
bool StartVideo();

// True while video runs on SDL's offscreen or dummy driver (nobody sees the windows).
bool VideoIsHeadless();
// True while video runs on the offscreen driver, whose OpenGL surfaces keep the size they
// were made with.
bool VideoIsOffscreen();
// True when a window manager answers on the desktop: on X11 one that announces itself on the
// root window, on Wayland always (the compositor). Looked up once.
bool WindowManagerAnswers();

}  // namespace pal
