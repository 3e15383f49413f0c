/*
 * Tests the key-frame model of TKeyFramedLayer through a probe layer whose record holds one field
 * per interpolation kind. Key() fills the live record and snapshots it with AddKeyFrame.
 * DrawLayers calls each visible layer's Draw, where ApplyKeyFrames sets the live fields for the
 * time and reports whether the layer shows. The probe keeps that result and appends its name to a
 * shared log, which lets the tests check values, visibility and draw order.
 */
#include <gtest/gtest.h>

#include <string>

#include "layers/KeyFrames.h"

namespace {

// A test-only layer kind: its state record has one field of every interpolation kind, and its
// Draw paints nothing but records what it would have drawn.
struct TProbeRecord {
    // Interpolated linearly as doubles; Key() sets Y to half of X so one expected value checks
    // both.
    double X = 0, Y = 0;
    // A zero here, whether set directly or interpolated, keeps ApplyKeyFrames from reporting a
    // draw.
    uint8_t Opacity = 255;
    // Rounded to a whole number after interpolation; halves go to the even neighbour, as 67.5
    // becomes 68.
    int64_t Rotation = 0;
    // Time of a key in microseconds, the unit of kSecond.
    int64_t KeyTime = 0;
    int32_t SelectedKey = -1;
    int64_t Turn = 0;  // delta-rounded whole number
    int32_t Style = 0; // not animated
};

struct TDrawLog {
    std::string order;
};

// Registered as a text kind (lkText), so the list code handles it like any other layer.
class TProbeLayer : public TKeyFramedLayer<TProbeRecord> {
public:
    TProbeLayer(char name, TDrawLog* log) : TKeyFramedLayer(lkText), name_(name), log_(log) {}

    // Result of the last ApplyKeyFrames call: false before the first key and at zero opacity.
    bool drawn = false;

    void Draw(TFastBMP&, bool, int64_t time) override {
        // ApplyKeyFrames both writes the fields for `time` and decides visibility; only a shown
        // layer is logged, which is what the draw-order test reads.
        drawn = ApplyKeyFrames(time);
        if (drawn && log_) {
            log_->order += name_;
        }
    }

    // Adds a key at `time` with the given animated values.
    void Key(int64_t time, double x, uint8_t opacity, int64_t rotation, int64_t turn = 0) {
        KeyTime = time;
        X = x;
        Y = x / 2;
        Opacity = opacity;
        Rotation = rotation;
        Turn = turn;
        // Snapshots the live record as a stored key.
        AddKeyFrame();
    }

protected:
    // Copies only the animated fields, so Style keeps the value set on the layer after the keys,
    // as the 5 s case checks.
    void CopyFromLastKey(const TProbeRecord& last) override {
        X = last.X;
        Y = last.Y;
        Opacity = last.Opacity;
        Rotation = last.Rotation;
        Turn = last.Turn;
    }
    // `at` is the position between keys a and b; each field uses the interpolation kind it stands
    // for.
    void InterpolateKeys(const TProbeRecord& a, const TProbeRecord& b, const TKeyFramePosition& at) override {
        X = InterpolateDouble(a.X, b.X, at);
        Y = InterpolateDouble(a.Y, b.Y, at);
        Opacity = InterpolateByteOpacity(a.Opacity, b.Opacity, at);
        Rotation = InterpolateWholeRounded(a.Rotation, b.Rotation, at);
        Turn = InterpolateDeltaRounded(a.Turn, b.Turn, at);
    }

private:
    char name_;
    TDrawLog* log_;
};

// Layer times are microseconds; 3500000 in the table below is 3.5 s.
constexpr int64_t kSecond = 1000000;

// The list takes ownership through TLayerPtr; the returned pointer is valid only while that list
// lives.
TProbeLayer* AddProbe(TLayerList& layers, char name = '?', TDrawLog* log = nullptr) {
    auto* layer = new TProbeLayer(name, log);
    InsertNewLayer(layers, TLayerPtr(layer));
    return layer;
}

} // namespace

TEST(LayerModel, LayerWithoutKeysDrawsItsOwnValuesAtEveryTime) {
    TLayerList layers;
    TProbeLayer* layer = AddProbe(layers);
    layer->X = 12.5;
    TFastBMP frame(4, 4);
    // Negative, zero and late times: with no keys the layer keeps X and is still drawn.
    for (int64_t time : {int64_t{-5}, int64_t{0}, 7 * kSecond}) {
        DrawLayers(layers, frame, true, time);
        EXPECT_TRUE(layer->drawn) << time;
        EXPECT_EQ(layer->X, 12.5);
    }
}

TEST(LayerModel, KeyFramesHoldBeforeAndAfterAndInterpolateBetween) {
    TLayerList layers;
    TProbeLayer* layer = AddProbe(layers);
    layer->Key(2 * kSecond, 10.0, 200, 0, 0);
    layer->Key(4 * kSecond, 30.0, 100, 90, 9);
    layer->Style = 7;
    TFastBMP frame(4, 4);

    struct Case {
        int64_t time;
        bool drawn;
        double x;
        int opacity, rotation, turn;
    };
    // Keys at 2 s and 4 s: at 3.5 s the position is 0.75, so X = 10 + 20 × 0.75 = 25 and opacity =
    // 200 − 100 × 0.75 = 125.
    const Case cases[] = {
        {2 * kSecond - 1, false, 0, 0, 0, 0},  // before the first key: not drawn
        {2 * kSecond, true, 10.0, 200, 0, 0},  // on the first key
        {3 * kSecond, true, 20.0, 150, 45, 4}, // 4.5 turns round to 4 by the even rule
        {3500000, true, 25.0, 125, 68, 7},     // 67.5 → 68, 6.75 → 7
        {4 * kSecond, true, 30.0, 100, 90, 9}, // on the last key
        {5 * kSecond, true, 30.0, 100, 90, 9}, // after the last key: its values hold
    };
    for (const Case& c : cases) {
        DrawLayers(layers, frame, true, c.time);
        EXPECT_EQ(layer->drawn, c.drawn) << c.time;
        if (c.drawn) {
            EXPECT_DOUBLE_EQ(layer->X, c.x) << c.time;
            EXPECT_DOUBLE_EQ(layer->Y, c.x / 2) << c.time;
            EXPECT_EQ(layer->Opacity, c.opacity) << c.time;
            EXPECT_EQ(layer->Rotation, c.rotation) << c.time;
            EXPECT_EQ(layer->Turn, c.turn) << c.time;
            EXPECT_EQ(layer->Style, 7);
        }
    }
}

TEST(LayerModel, OpacityStepsRoundHalvesToEven) {
    TLayerList layers;
    TProbeLayer* layer = AddProbe(layers);
    layer->Key(0, 0, 255, 0);
    layer->Key(kSecond, 0, 0, 0);
    TFastBMP frame(1, 1);
    DrawLayers(layers, frame, true, kSecond / 2);
    EXPECT_EQ(layer->Opacity, 127); // 255 − Round(127.5) = 255 − 128
}

TEST(LayerModel, ZeroOpacitySkipsTheDraw) {
    TLayerList layers;
    TProbeLayer* layer = AddProbe(layers);
    layer->Opacity = 0;
    TFastBMP frame(1, 1);
    DrawLayers(layers, frame, true, 0);
    EXPECT_FALSE(layer->drawn);

    layer->Key(0, 0, 0, 0);
    layer->Key(kSecond, 0, 255, 0);
    // At time 0 the first key gives opacity 0, so nothing draws; a tenth of a second later the
    // opacity is above zero.
    DrawLayers(layers, frame, true, 0);
    EXPECT_FALSE(layer->drawn);
    DrawLayers(layers, frame, true, kSecond / 10);
    EXPECT_TRUE(layer->drawn);
}

TEST(LayerModel, TwoKeysAtOneTimeShowTheLaterWithoutDividingByZero) {
    TLayerList layers;
    TProbeLayer* layer = AddProbe(layers);
    layer->Key(kSecond, 10, 255, 0);
    layer->Key(kSecond, 20, 255, 0);
    layer->Key(3 * kSecond, 40, 255, 0);
    TFastBMP frame(1, 1);
    // The later of the two 1 s keys wins; from it to the 3 s key X runs 20 to 40, giving 30 at 2
    // s.
    DrawLayers(layers, frame, true, kSecond);
    EXPECT_EQ(layer->X, 20);
    DrawLayers(layers, frame, true, 2 * kSecond);
    EXPECT_EQ(layer->X, 30);

    // Only two keys sharing one time: the span between them is zero, yet the later value must come
    // out.
    TLayerList pair;
    TProbeLayer* last = AddProbe(pair);
    last->Key(kSecond, 10, 255, 0);
    last->Key(kSecond, 20, 255, 0);
    DrawLayers(pair, frame, true, kSecond);
    EXPECT_EQ(last->X, 20);
}

TEST(LayerModel, OldestLayerIsDrawnFirstAndHiddenLayersAreLeftAlone) {
    TDrawLog log;
    TLayerList layers;
    AddProbe(layers, 'A', &log);
    TProbeLayer* b = AddProbe(layers, 'B', &log);
    AddProbe(layers, 'C', &log);
    TFastBMP frame(1, 1);
    // Drawing follows insertion order, oldest first.
    DrawLayers(layers, frame, true, 0);
    EXPECT_EQ(log.order, "ABC");
    EXPECT_EQ(static_cast<TProbeLayer*>(layers[0].get())->Kind, lkText);

    b->Key(0, 5, 255, 0);
    b->Key(kSecond, 15, 255, 0);
    // Halfway between 5 and 15.
    DrawLayers(layers, frame, true, kSecond / 2);
    EXPECT_EQ(b->X, 10);
    // A hidden layer's Draw is not called, so X keeps its 0.5 s value and B is missing from the
    // log.
    b->Visible = false;
    log.order.clear();
    DrawLayers(layers, frame, true, kSecond);
    EXPECT_EQ(log.order, "AC");
    EXPECT_EQ(b->X, 10); // not interpolated while hidden
}

TEST(LayerModel, KeyFramesAreIndependentCopies) {
    TLayerList layers;
    TProbeLayer* layer = AddProbe(layers);
    layer->Key(kSecond, 10, 255, 0);
    // LastKeyFrame points at the newest stored key.
    ASSERT_EQ(layer->LastKeyFrame, layer->KeyFrames.back().get());
    // Changing the live record after the key must not reach the stored copy.
    layer->X = 99;
    EXPECT_EQ(layer->KeyFrames[0]->X, 10);
    EXPECT_EQ(layer->KeyFrames[0]->KeyTime, kSecond);
}
