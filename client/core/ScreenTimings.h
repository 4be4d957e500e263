#pragma once
// How long the screens keep a hint or a result up. Tests shorten them.
namespace tavo::client {

struct ScreenTimings {
    int removeFingerMs = 800;   // the press shown in the ellipse after an image came in
    int poorQualityMs = 1500;   // "Fingerprint quality is poor!" while verifying
    int resultMs = 2000;        // a verification result
    int enrollPoorMs = 1000;    // the quality warning while enrolling
    int enrollDoneMs = 500;     // the four lime cells before the result
};

} // namespace tavo::client
