#pragma once

namespace rotaglen::plannerwindow {

// The planner's captions are in the desktop's face and size, except where the desktop's face is a
// fixed-pitch one: fontconfig on a system installed without recommended packages answers
// "sans-serif" with Liberation Mono, and a window of captions in a typewriter face looks broken.
// There the captions take the calculator's own built-in face (Liberation Sans) at the desktop's
// size. Call once, after the application has been created and before the first window.
void KeepCaptionsInAProportionalFace();

} // namespace rotaglen::plannerwindow
