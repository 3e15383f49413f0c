// The moving mark on real layers: planned from the preset, the drawn ink stays wholly inside the
// frame and off its centre third at every moment, a recipient's id moves it elsewhere, a mark too
// large to move is refused, and switching the preset off takes the planned keys away.
#include <gtest/gtest.h>

#include <set>

#include "TextTestSupport.h"
#include "layers/ImageLayer.h"
#include "layers/MovingMarkLayer.h"

namespace {

constexpr int64_t kDuration = 60 * kSecond; // three places of 20 s

TLayerPtr MarkedText(int rotation = 0) {
    auto layer = NewLayer({QStringLiteral("MARK")});
    layer->Rotation = rotation;
    layer->Shadow = true; // the shadow must stay inside the frame too
    layer->ShadowOffset = 4;
    layer->ShadowColor = qRgb(200, 0, 0);
    layer->MovingMark = {true, 20, 80, QStringLiteral("seed")};
    return TLayerPtr(layer.release());
}

TLayerPtr MarkedPicture() {
    TFastBMP picture(40, 30);
    picture.FillColor(255, 255, 255);
    TFastBMP mask(40, 30);
    mask.Fill(255);
    auto layer = std::make_unique<TImageLayer>(picture, QString(), mask);
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 255;
    layer->MovingMark = {true, 20, 100, QStringLiteral("seed")};
    return TLayerPtr(layer.release());
}

QRect CentreThird(QSize frame) {
    return QRect(frame.width() / 3, frame.height() / 3, frame.width() - 2 * (frame.width() / 3),
                 frame.height() - 2 * (frame.height() / 3));
}

template <class Record> std::vector<QPointF> KeyPlaces(const TLayer& layer) {
    std::vector<QPointF> places;
    for (const auto& key : dynamic_cast<const TKeyFramedLayer<Record>&>(layer).KeyFrames) {
        places.emplace_back(key->X, key->Y);
    }
    return places;
}

TEST(MovingMarkLayer, InkStaysInsideTheFrameAndOffTheCentreThird) {
    const struct {
        const char* name;
        TLayerPtr (*make)();
        QSize frame;
    } cases[] = {
        {"text", [] { return MarkedText(); }, {426, 240}},
        {"turned text", [] { return MarkedText(30); }, {640, 360}},
        {"picture", [] { return MarkedPicture(); }, {320, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLayerList layers;
        layers.push_back(c.make());
        ASSERT_EQ(PlanLayerMark(*layers[0], kDuration, c.frame), TMarkPlanResult::Planned);
        std::set<std::pair<int, int>> places;
        // Every half second, fades included.
        for (int64_t time = 0; time < kDuration; time += kSecond / 2) {
            TFastBMP frame = Frame(c.frame.width(), c.frame.height());
            DrawLayers(layers, frame, true, time);
            const QRect ink = InkBox(frame);
            if (ink.isEmpty()) {
                continue; // out of sight while it jumps
            }
            EXPECT_GT(ink.left(), 0) << time;
            EXPECT_GT(ink.top(), 0) << time;
            EXPECT_LT(ink.right(), c.frame.width() - 1) << time;
            EXPECT_LT(ink.bottom(), c.frame.height() - 1) << time;
            EXPECT_FALSE(ink.intersects(CentreThird(c.frame))) << time;
            places.insert({ink.left(), ink.top()});
        }
        EXPECT_GE(places.size(), 2u); // it moved
    }
}

TEST(MovingMarkLayer, ARecipientsIdMovesItElsewhere) {
    const QSize frame(426, 240);
    TLayerList layers;
    layers.push_back(MarkedText());
    layers.push_back(MarkedPicture());
    const auto places = [&](const QString& id) {
        EXPECT_TRUE(PlanMovingMarks(layers, id, kDuration, frame));
        return std::make_pair(KeyPlaces<TMyTEXT_LAYER>(*layers[0]), KeyPlaces<TMyIMAGE_LAYER>(*layers[1]));
    };
    const auto alice = places(QStringLiteral("alice"));
    EXPECT_EQ(alice.first.size(), 12u); // four stops for each of three places
    EXPECT_EQ(places(QStringLiteral("alice")), alice);
    const auto bob = places(QStringLiteral("bob"));
    EXPECT_NE(bob.first, alice.first);
    EXPECT_NE(bob.second, alice.second);
    // Without a recipient each layer's own seed decides, as the editor planned it.
    const auto own = places(QString());
    ASSERT_EQ(PlanLayerMark(*layers[0], kDuration, frame), TMarkPlanResult::Planned);
    EXPECT_EQ(KeyPlaces<TMyTEXT_LAYER>(*layers[0]), own.first);
    EXPECT_NE(own.first, alice.first);
}

TEST(MovingMarkLayer, RefusesWhatCannotMoveAndSwitchesOff) {
    TLayerPtr layer = MarkedText();
    auto& text = dynamic_cast<TTextLayer&>(*layer);
    // On a frame whose thirds are smaller than the text, nothing changes.
    EXPECT_EQ(PlanLayerMark(*layer, kDuration, QSize(96, 54)), TMarkPlanResult::TooLarge);
    EXPECT_TRUE(text.KeyFrames.empty());
    EXPECT_EQ(PlanLayerMark(*layer, 0, QSize(426, 240)), TMarkPlanResult::UnknownLength);
    text.Tiled = 1; // a tiled text covers the whole frame
    EXPECT_EQ(SetMarkPreset(*layer, {true, 10, 50, "x"}, kDuration, QSize(426, 240)),
              TMarkPlanResult::TooLarge);
    EXPECT_EQ(text.MovingMark.Seconds, 20); // the preset it had stays
    text.Tiled = 0;

    ASSERT_EQ(SetMarkPreset(*layer, {true, 10, 50, "x"}, kDuration, QSize(426, 240)),
              TMarkPlanResult::Planned);
    EXPECT_EQ(text.KeyFrames.size(), 24u);
    EXPECT_EQ(text.KeyFrames[1]->Opacity, 128); // 50 %
    ASSERT_EQ(SetMarkPreset(*layer, {false, 10, 50, "x"}, kDuration, QSize(426, 240)),
              TMarkPlanResult::Planned);
    EXPECT_TRUE(text.KeyFrames.empty());
    EXPECT_EQ(text.Opacity, 128);
    EXPECT_FALSE(text.MovingMark.On);
}

} // namespace
