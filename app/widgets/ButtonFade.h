// The cross-fade of a picture button between its normal and hover cells: the fade level and
// direction stepped by the button's 10 ms timer, and the blend of the two cells at a level.
// Window-free; main thread only. The product table is built once and shared by every button.
#pragma once

#include <QImage>

enum class TFadeDirection { None, In, Out };

// What one timer tick asks the button to show.
struct TFadeTick {
    int BlendLevel; // level of the blend drawn during this tick
    bool Finished;  // the fade has ended: show FinalCell exactly and stop the timer
    int FinalCell;  // 1 (hover) after fading in, 0 (normal) after fading out
};

class TButtonFade {
public:
    static constexpr int Step = 10;
    static constexpr int Full = 255;

    int Level() const { return level_; }
    TFadeDirection Direction() const { return direction_; }
    bool Running() const { return direction_ != TFadeDirection::None; }

    // Starts fading from the level reached so far.
    void Start(TFadeDirection direction) { direction_ = direction; }
    // A left press shows the pressed cell; a later leave fades out from the hover cell.
    void Press() {
        direction_ = TFadeDirection::None;
        level_ = Full;
    }
    void Stop() { direction_ = TFadeDirection::None; }

    // One tick of a running fade: blend at the current level, then step it; leaving 0 … 255 ends
    // the fade on the exact cell. Call only while Running().
    TFadeTick Tick();

private:
    int level_ = 0;
    TFadeDirection direction_ = TFadeDirection::None;
};

// (level × difference) >> 8 with the shift rounding negative products down; level 0 … 255,
// difference −255 … 255. Read from the shared product table.
int FadeProduct(int level, int difference);

// normal + ((level × (hover − normal)) >> 8) per byte. Both cells are 24-bit (Format_RGB888) of
// the same size; the result has that size and format.
QImage BlendCells(const QImage& normal, const QImage& hover, int level);
