// What the example watermarks show: the still pictures of the nine themed folders and the
// animated ones, in file order, and the motion of each animation. Plain data; any thread.
#pragma once

#include <vector>

#include "Emblem.h"

struct TStillExample {
    TEmblem Emblem;
    int Width;
    int Height;
};

struct TExampleFolder {
    const char* Name; // the folder under "Example"
    std::vector<TStillExample> Pictures;
};

// The nine folders of still pictures, each holding its pictures in file order (01.png, 02.png, …).
const std::vector<TExampleFolder>& StillExampleFolders();

enum class TMotion {
    Spin,      // the whole emblem turns once
    GlyphSpin, // only the glyph turns
    Pulse,     // grows and shrinks
    Heartbeat, // two quick beats, then a rest
    Blink,     // the text shows and hides
    Scroll,    // the text runs through from right to left
    HueCycle,  // the colours go once round the colour wheel
    Bounce,    // jumps up and lands
    Swing,     // rocks from side to side
    Wobble,    // a small rock while it breathes
    Glyph,     // the glyph's own motion (a flame, blinking eyes, a charging battery, …)
    Sparkle,   // stars twinkle around it
};

struct TAnimatedExample {
    TEmblem Emblem;
    TMotion Motion;
    int Width;
    int Height;
};

// The animated pictures in file order ("Animated" folder).
const std::vector<TAnimatedExample>& AnimatedExamples();

// How many pictures an animation of `motion` has, and its delay per picture in hundredths.
int FrameCountOf(TMotion motion);
int FrameDelayOf(TMotion motion);

// The pose of picture `frame` (0 … frames − 1) of the animation.
TEmblemPose PoseAt(TMotion motion, int frame, int frames);
