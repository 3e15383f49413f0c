/*
 * Makes one scratch at a random column with a random drift and lifetime; each Draw paints its
 * column down the whole bitmap, then moves it by DX and counts down its life.
 */
#include "layers/ScratchLine.h"

#include "layers/Rounding.h"

TOLDLine* TOLDLine::New(int frameWidth, TEffectRandom& random) {
    const int life = random.Random(90);
    const int drift = random.Random(10);
    auto* line = new TOLDLine;
    line->X = random.Random(frameWidth);
    // The drift 0..9 gives DX from −1.0 to 0.8 in steps of 0.2 pixels per frame.
    line->DX = (drift - 5) / 5.0;
    // The life is 10..99, counted in draws.
    line->Life = life + 10;
    return line;
}

int TOLDLine::Column() const {
    return static_cast<int>(RoundHalfEven(X));
}

void TOLDLine::Draw(TFastBMP& bitmap) {
    const int column = Column();
    // A column outside the bitmap is not painted, but the line still moves and ages.
    if (column >= 0 && column < bitmap.Width()) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            uint8_t* p = bitmap.Pixel(column, y);
            p[0] = Color.B;
            p[1] = Color.G;
            p[2] = Color.R;
        }
    }
    X += DX;
    Life -= 1;
    if (Life <= 0) {
        Dead = true;
    }
}

void TOLDLine::FreeLine() {
    delete this;
}
