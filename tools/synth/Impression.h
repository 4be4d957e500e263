#pragma once
// How one impression of a finger differs from the others: where and how the finger met the sensor.
// All of it is drawn from (identity, impression number), so an impression can be made again exactly.
#include "synth/Finger.h"

namespace fp::synth {

// Strengths of the variations between impressions; 1 is typical use of a sensor, 0 turns one off.
struct ImpressionOptions {
    int width = 300;  // image size in pixels at 500 dpi (1 to 4096)
    int height = 400;
    double rotation = 1.0;
    double translation = 1.0;
    double distortion = 1.0;
    double noise = 1.0;
    double partialChance = 0.15; // share of impressions with the finger placed partly off the window
};

// Skin distortion after Cappelli, Maio and Maltoni: an inner region in close contact with the
// sensor stays put, the skin further out follows the finger's small push and twist, and a smooth
// brake blends between the two.
struct ContactDistortion {
    double centreX = 0; // close-contact region, master-print pixels
    double centreY = 0;
    double radiusX = 70;
    double radiusY = 90;
    double twist = 0;   // radians
    double shiftX = 0;  // pixels
    double shiftY = 0;
    double brake = 60;  // pixels over which the outer movement builds up
};

struct ImpressionPose {
    double rotation = 0; // radians, counter-clockwise on screen
    double shiftX = 0;   // finger centre relative to the window centre, pixels
    double shiftY = 0;
    ContactDistortion distortion;
    double pressure = 0;      // < 0 light or dry touch (thin ridges), > 0 heavy or wet (thick ridges)
    double contactExtent = 1; // share of the fingertip outline that touches
    double dryness = 0;       // 0..1, breaks in the ridges
    double noiseSigma = 3;    // gray levels
    double background = 230;  // gray level of the empty window
    double ridgeGray = 40;    // gray level of a fully pressed ridge
    double smudge = 0;        // 0..1, patches where the skin barely touched (grease, a crease, a scar)
    double vignette = 0;      // darkening towards the corners of the window (uneven lighting)
    double grime = 0;         // 0..1, dirt and residue on the glass
};

ImpressionPose drawPose(const Finger& finger, int impression, const ImpressionOptions& options);

// Where a point of the impression's skin came from in the master print (the distortion maps the
// master to the skin; this is its approximate inverse, exact for small movements).
void undistort(const ContactDistortion& d, double x, double y, double& masterX, double& masterY);
// The other way: where a master-print point lies on the impression's skin (undistort inverted).
void distort(const ContactDistortion& d, double masterX, double masterY, double& x, double& y);

// The window pixel that shows a point of the skin, and the reverse, for a pose and window size.
void skinToWindow(const Finger& finger, const ImpressionPose& pose, int width, int height, double skinX,
                  double skinY, double& x, double& y);
void windowToSkin(const Finger& finger, const ImpressionPose& pose, int width, int height, double x, double y,
                  double& skinX, double& skinY);

} // namespace fp::synth
