// The fields of the layers' state records, of their key frames and of the effect values as a
// project file stores them: each list names every field once, with the range a loaded value must
// lie in, and hands it to a visitor (TJsonFieldWriter or TJsonFieldReader). Key frames store only
// the fields the layers read back from them. The ranges are those the editors' controls can give
// (a value no editor can produce is refused, naming the field), except that a 0 the layers draw as
// their smallest value (a layer made in code holds it in the fields of modes it does not use) is
// kept. Pure functions, safe on any thread.
#pragma once

#include "layers/EffectSettings.h"
#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextLayerRecord.h"
#include "pipeline/JsonFields.h"

namespace project_limits {
inline constexpr double kPosition = 1000000;          // percent of the frame, either way (the position boxes)
inline constexpr int64_t kRotation = 3600000;         // degrees: the angle 0..360 times the factor 1..10000
inline constexpr int64_t kKeyTime = 1000000000000000; // microseconds (about 31 years)
inline constexpr int64_t kPixels = 10000;             // the style dialog's widths, offsets, radii, spacings
inline constexpr int kFontName = 256;
inline constexpr int kFontSize = 2000;    // far beyond the size list's 200; typed sizes above are refused
inline constexpr int kTileGap = 100;      // the tile slider's right end
inline constexpr int kPictureScale = 200; // the picture size sliders' right end (percent)
inline constexpr int kShapeSize = 1000;   // the shape editor's line width and arrow size boxes
} // namespace project_limits

// Text: what a key frame keeps (position, opacity, rotation, the angle taken at the last key).
template <class Visitor, class Record> void VisitTextKeyFields(Visitor& v, Record& r) {
    using namespace project_limits;
    v.Double("X", r.X, -kPosition, kPosition);
    v.Double("Y", r.Y, -kPosition, kPosition);
    v.Integer("Opacity", r.Opacity, 0, 255);
    v.Integer("Rotation", r.Rotation, -kRotation, kRotation);
    v.Integer("RotationAngle", r.RotationAngle, 0, 360);
    v.Integer("KeyTime", r.KeyTime, 0, kKeyTime);
}

template <class Visitor, class Record> void VisitTextFields(Visitor& v, Record& r) {
    using namespace project_limits;
    VisitTextKeyFields(v, r);
    v.Bool("AutoSize", r.AutoSize);
    v.Double("AutoFontRatio", r.AutoFontRatio, 0, 100); // font size ÷ frame width
    v.Double("AutoSpacingRatio", r.AutoSpacingRatio, -100, 100);
    v.Colour("TextColor", r.TextColor);
    v.Integer("Tiled", r.Tiled, 0, 1);
    v.Integer("TileGap", r.TileGap, 0, kTileGap);
    v.Bool("Scrolling", r.Scrolling);
    v.Integer("ScrollDirection", r.ScrollDirection, 0, 1);
    v.Double("ScrollWindow", r.ScrollWindow, 0, kPixels);
    v.Double("ScrollSpeed", r.ScrollSpeed, 0, 100);
    v.Bool("ScrollLoop", r.ScrollLoop);
    v.Bool("FadeIn", r.FadeIn);
    v.Bool("FadeOut", r.FadeOut);
    v.Bool("Bold", r.Bold);
    v.Bool("Italic", r.Italic);
    v.String("FontName", r.FontName, kFontName);
    v.Integer("FontSize", r.FontSize, 0, kFontSize);
    v.Integer("LineSpacing", r.LineSpacing, -kPixels, kPixels);
    v.Integer("CharSpacing", r.CharSpacing, 0, kPixels);
    v.Bool("AlignLeft", r.AlignLeft);
    v.Bool("AlignCenter", r.AlignCenter);
    v.Bool("AlignRight", r.AlignRight);
    v.Integer("ScaleW", r.ScaleW, 1, 500);
    v.Integer("ScaleH", r.ScaleH, 1, 500);
    v.Bool("Shadow", r.Shadow);
    v.Colour("ShadowColor", r.ShadowColor);
    v.Integer("ShadowOffset", r.ShadowOffset, -kPixels, kPixels);
    v.Bool("Stroke", r.Stroke);
    v.Integer("StrokeWidth", r.StrokeWidth, 0, kPixels);
    v.Bool("StrokeFill", r.StrokeFill);
    v.Colour("FillColor", r.FillColor);
    v.Bool("Circle", r.Circle);
    v.Integer("CircleRadiusX", r.CircleRadiusX, 0, kPixels);
    v.Integer("CircleRadiusY", r.CircleRadiusY, 0, kPixels);
    // Stored as 180 − the dialog's angle, which runs −359..359.
    v.Integer("CircleStart", r.CircleStart, 180 - 359, 180 + 359);
    v.Integer("CircleEnd", r.CircleEnd, 180 - 359, 180 + 359);
}

// Picture: the size sliders run 0..200 %, and the scale is squared above 100 %.
template <class Visitor, class Record> void VisitImageKeyFields(Visitor& v, Record& r) {
    using namespace project_limits;
    v.Double("X", r.X, -kPosition, kPosition);
    v.Double("Y", r.Y, -kPosition, kPosition);
    v.Integer("ScaleW", r.ScaleW, 0, kPictureScale);
    v.Integer("ScaleH", r.ScaleH, 0, kPictureScale);
    v.Integer("Opacity", r.Opacity, 0, 255);
    v.Integer("Rotation", r.Rotation, -kRotation, kRotation);
    v.Integer("RotationAngle", r.RotationAngle, 0, 360);
    v.Integer("KeyTime", r.KeyTime, 0, kKeyTime);
}

template <class Visitor, class Record> void VisitImageFields(Visitor& v, Record& r) {
    using namespace project_limits;
    VisitImageKeyFields(v, r);
    v.Integer("BlendMode", r.BlendMode, 0, 8);
    v.Integer("Tiled", r.Tiled, 0, 1);
    v.Integer("TileGap", r.TileGap, 0, kTileGap);
    v.Bool("AutoSize", r.AutoSize);
    v.Double("AutoWidthRatio", r.AutoWidthRatio, 0, kLargestAutoSizeRatio);
    v.Double("AutoHeightRatio", r.AutoHeightRatio, 0, kLargestAutoSizeRatio);
}

// Shape: the points are stored beside these fields (an array of [x, y] in 16.16 fixed point).
template <class Visitor, class Record> void VisitSignKeyFields(Visitor& v, Record& r) {
    using namespace project_limits;
    v.Double("X", r.X, -kPosition, kPosition);
    v.Double("Y", r.Y, -kPosition, kPosition);
    v.Integer("Opacity", r.Opacity, 0, 255);
    v.Integer("Rotation", r.Rotation, -kRotation, kRotation);
    v.Integer("RotationAngle", r.RotationAngle, 0, 360);
    v.Integer("KeyTime", r.KeyTime, 0, kKeyTime);
}

template <class Visitor, class Record> void VisitSignFields(Visitor& v, Record& r) {
    using namespace project_limits;
    VisitSignKeyFields(v, r);
    v.Integer("AppliedRotation", r.AppliedRotation, -kRotation, kRotation);
    v.Integer("LineWidth", r.LineWidth, 0, kShapeSize);
    v.Colour("LineColor", r.LineColor);
    v.Colour("FillColor", r.FillColor);
    v.Bool("Arrow", r.Arrow);
    v.Integer("ArrowSize", r.ArrowSize, 0, kShapeSize);
    v.Bool("Closed", r.Closed);
    v.Bool("Filled", r.Filled);
}

// The moving mark's preset of a text or picture layer (its planned places are its key frames).
template <class Visitor, class Record> void VisitMovingMarkFields(Visitor& v, Record& r) {
    v.Bool("On", r.On);
    v.Integer("Seconds", r.Seconds, 1, 3600);
    v.Integer("Opacity", r.Opacity, 1, 100);
    v.String("Seed", r.Seed, 256);
}

template <class Visitor, class Record> void VisitEffectFields(Visitor& v, Record& r) {
    v.Integer("FlipH", r.FlipH, 0, 1);
    v.Integer("FlipV", r.FlipV, 0, 1);
    v.Integer("Lightness", r.Lightness, -255, 255);
    v.Integer("Contrast", r.Contrast, -255, 255);
    v.Integer("Saturation", r.Saturation, -255, 255);
    v.Integer("Mosaic", r.Mosaic, 0, 100);
    v.Integer("Blur", r.Blur, 0, 10);
    v.Integer("Sharpen", r.Sharpen, 0, 10);
    v.Integer("Emboss", r.Emboss, 0, 10);
    v.Integer("Noise", r.Noise, 0, 255);
    v.Integer("OldFilm", r.OldFilm, 0, 10);
}
