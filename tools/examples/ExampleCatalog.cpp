/*
 * Holds a fixed catalogue of example emblems: nine named folders of still emblems, each entry an
 * emblem followed by two integers, and one flat list of animated emblems, each an emblem with a
 * motion and two integers. StillExampleFolders and AnimatedExamples hand these tables out by
 * reference. For an animated entry, FrameCountOf gives the number of pictures in one loop and
 * FrameDelayOf how long each is held. PoseAt turns a picture number into the TEmblemPose that
 * PaintEmblem takes. The tables are const, so they never change once built.
 */
#include "ExampleCatalog.h"

#include <cmath>
#include <numbers>

namespace {

using F = TFrame;
using G = TGlyph;
using Face = TFace;

// Scheme indices, named for reading the tables.
enum : int { Red, Blue, Green, Gold, Purple, Pink, Teal, Orange, Charcoal, Navy, Neon, Brown };

// Each emblem is filled in TEmblem's field order: frame, glyph, text, subtext, scheme, face, tilt,
// hollow. Fields left off keep their defaults. The second entry, for example, is a hollow Stamp in
// scheme Red (index 0), Sans face, tilted −12 degrees, with no subtext, followed by 512 and 224.
// Because Hollow comes last, setting it means spelling out Face and Tilt too. The scheme names run
// 0 to 11, matching the twelve schemes listed in the header. On a Seal, Subtext is the rim text,
// as in the first entry.
const TExampleFolder Protection{
    "Protection",
    {
        {{F::Seal, G::None, "\u00A9", "ALL RIGHTS RESERVED", Red, Face::Serif}, 384, 384},
        {{F::Stamp, G::None, "COPYRIGHT", "", Red, Face::Sans, -12, true}, 512, 224},
        {{F::Stamp, G::None, "CONFIDENTIAL", "", Red, Face::Condensed, -8, true}, 512, 192},
        {{F::Shield, G::Lock, "PROTECTED", "", Blue}, 320, 384},
        {{F::Ribbon, G::None, "DO NOT COPY", "", Red}, 512, 200},
        {{F::None, G::None, "SAMPLE", "", Charcoal, Face::Sans, -20}, 512, 256},
        {{F::Seal, G::Lock, "", "SECURED CONTENT", Navy}, 384, 384},
        {{F::Stamp, G::None, "ORIGINAL", "CERTIFIED COPY", Green, Face::Serif, -6, true}, 448, 256},
        {{F::Shield, G::Copyright, "", "", Navy}, 256, 300},
        {{F::Stamp, G::None, "PREVIEW", "NOT FOR DISTRIBUTION", Blue}, 512, 224},
        {{F::Circle, G::Copyright, "", "", Charcoal}, 256, 256},
        {{F::Stamp, G::None, "TOP SECRET", "", Red, Face::Mono, -10, true}, 448, 200},
        {{F::Ribbon, G::None, "WATERMARKED", "", Navy, Face::Condensed}, 512, 160},
        {{F::Shield, G::Check, "VERIFIED", "", Green}, 320, 384},
        {{F::Stamp, G::None, "NOT FOR SALE", "", Orange, Face::Sans, 8, true}, 448, 200},
        {{F::Seal, G::None, "\u00A9", "PROTECTED \u2022 DO NOT COPY", Navy, Face::Serif, 0, true}, 384, 384},
        {{F::None, G::Lock, "PRIVATE", "", Charcoal}, 320, 320},
        {{F::Hexagon, G::Eye, "MONITORED", "", Red}, 320, 320},
        {{F::Stamp, G::None, "\u00A9 COPYRIGHT", "UNAUTHORIZED USE PROHIBITED", Charcoal, Face::Serif},
         512,
         224},
    }};

// A tilt can be given without Hollow. URGENT is tilted 6 degrees but keeps the default filled
// frame. FINAL / VERSION uses Subtext as a second, smaller line under the main text.
const TExampleFolder Business{
    "Business",
    {
        {{F::Stamp, G::None, "DRAFT", "", Red, Face::Sans, -14, true}, 448, 224},
        {{F::Stamp, G::None, "APPROVED", "", Green, Face::Sans, -10, true}, 512, 224},
        {{F::Circle, G::Chart, "", "", Blue}, 256, 256},
        {{F::Hexagon, G::None, "NV", "", Navy, Face::Serif}, 320, 320},
        {{F::Stamp, G::None, "PAID", "", Green, Face::Sans, -12, true}, 384, 224},
        {{F::Rosette, G::Star, "", "", Gold}, 300, 384},
        {{F::Ribbon, G::None, "CERTIFIED", "", Navy, Face::Serif}, 512, 200},
        {{F::Stamp, G::None, "URGENT", "", Red, Face::Condensed, 6}, 448, 200},
        {{F::Rounded, G::Chart, "GROWTH", "", Teal}, 320, 320},
        {{F::Seal, G::Check, "", "QUALITY ASSURED", Gold, Face::Serif}, 384, 384},
        {{F::Stamp, G::None, "RECEIVED", "", Blue, Face::Mono, -5, true}, 448, 200},
        {{F::Diamond, G::Crown, "", "", Purple}, 320, 320},
        {{F::Stamp, G::None, "FINAL", "VERSION", Charcoal}, 384, 224},
        {{F::Circle, G::Gear, "PRO", "", Navy}, 256, 256},
        {{F::Bubble, G::Envelope, "CONTACT", "", Blue}, 384, 320},
    }};

// Several entries leave both Text and Subtext empty, so the glyph inside its frame is the whole
// emblem. Entries with TFrame::None show the glyph and text with no frame at all.
const TExampleFolder Love{
    "Love",
    {
        {{F::None, G::Heart, "", "", Red}, 320, 320},
        {{F::Heart, G::None, "LOVE", "", Red, Face::Serif}, 384, 352},
        {{F::Heart, G::None, "XOXO", "", Pink}, 320, 300},
        {{F::Ribbon, G::None, "FOREVER", "", Pink, Face::Serif}, 512, 180},
        {{F::Circle, G::Heart, "", "", Pink}, 256, 256},
        {{F::None, G::Heart, "I LOVE YOU", "", Red, Face::Serif}, 384, 384},
        {{F::Bubble, G::Heart, "", "", Pink}, 320, 300},
        {{F::Seal, G::Heart, "", "LOVE \u2022 ALWAYS \u2022 FOREVER", Red, Face::Serif}, 384, 384},
        {{F::Heart, G::None, "BE MINE", "", Purple, Face::Serif, -8}, 384, 352},
        {{F::Stamp, G::Heart, "WITH LOVE", "", Pink, Face::Serif, 0, true}, 384, 320},
        {{F::Rosette, G::Heart, "", "", Red}, 300, 384},
        {{F::Diamond, G::Heart, "", "", Purple}, 256, 256},
        {{F::None, G::Heart, "Just Married", "", Pink, Face::Serif}, 448, 320},
    }};

// The Starburst entry is the only one here that sets both Text and Subtext, giving HOLIDAY over a
// smaller SEASON. The Seal entry again leaves Text empty and puts its phrase on the rim.
const TExampleFolder Festival{"Festival",
                              {
                                  {{F::None, G::Tree, "MERRY CHRISTMAS", "", Green, Face::Serif}, 384, 448},
                                  {{F::Circle, G::Snowflake, "", "", Blue}, 256, 256},
                                  {{F::Ribbon, G::None, "HAPPY NEW YEAR", "", Gold, Face::Serif}, 512, 180},
                                  {{F::None, G::Pumpkin, "HALLOWEEN", "", Orange}, 384, 400},
                                  {{F::None, G::Egg, "HAPPY EASTER", "", Purple, Face::Serif}, 384, 448},
                                  {{F::Circle, G::Gift, "", "", Red}, 256, 256},
                                  {{F::Bubble, G::Balloon, "PARTY!", "", Pink}, 384, 320},
                                  {{F::None, G::Bell, "JINGLE BELLS", "", Gold, Face::Serif}, 384, 448},
                                  {{F::Seal, G::Star, "", "SEASON'S GREETINGS", Red, Face::Serif}, 384, 384},
                                  {{F::None, G::Firework, "CELEBRATE", "", Purple}, 448, 448},
                                  {{F::Hexagon, G::Candle, "", "", Navy}, 320, 320},
                                  {{F::Stamp, G::Balloon, "HAPPY BIRTHDAY", "", Blue, Face::Serif}, 448, 384},
                                  {{F::None, G::Leaf, "THANKSGIVING", "", Orange, Face::Serif}, 384, 448},
                                  {{F::Circle, G::Moon, "", "", Navy}, 256, 256},
                                  {{F::Starburst, G::None, "HOLIDAY", "SEASON", Green}, 320, 320},
                                  {{F::Ribbon, G::None, "FESTIVAL", "", Purple, Face::Serif}, 512, 180},
                              }};

// Every icon entry leaves Text and Subtext empty. Each is a square, from 128 × 128 up to 256 ×
// 256, so the glyph with its frame or background stands alone.
const TExampleFolder Icon{"Icon",
                          {
                              {{F::Rounded, G::Camera, "", "", Blue}, 256, 256},
                              {{F::Rounded, G::Music, "", "", Pink}, 192, 192},
                              {{F::None, G::Play, "", "", Red}, 256, 256},
                              {{F::Rounded, G::Gear, "", "", Charcoal}, 160, 160},
                              {{F::Rounded, G::Home, "", "", Green}, 256, 256},
                              {{F::Circle, G::Cloud, "", "", Blue}, 192, 192},
                              {{F::Rounded, G::Lightning, "", "", Gold}, 128, 128},
                              {{F::Rounded, G::Envelope, "", "", Navy}, 256, 256},
                              {{F::None, G::Pin, "", "", Red}, 192, 192},
                              {{F::Circle, G::Magnifier, "", "", Teal}, 160, 160},
                              {{F::Rounded, G::Bell, "", "", Orange}, 256, 256},
                              {{F::None, G::Check, "", "", Green}, 128, 128},
                              {{F::Rounded, G::Star, "", "", Purple}, 192, 192},
                              {{F::Hexagon, G::Book, "", "", Brown}, 256, 256},
                          }};

const TExampleFolder Feature{"Feature",
                             {
                                 {{F::Starburst, G::None, "NEW", "", Red}, 256, 256},
                                 {{F::Starburst, G::None, "HOT", "", Orange}, 256, 256},
                                 {{F::Tag, G::None, "SALE", "", Red}, 448, 224},
                                 {{F::Ribbon, G::None, "BEST SELLER", "", Gold}, 512, 180},
                                 {{F::Rosette, G::None, "No.1", "", Gold, Face::Serif}, 300, 384},
                                 {{F::Tag, G::None, "50% OFF", "", Blue}, 448, 224},
                                 {{F::Starburst, G::None, "FREE", "", Green}, 256, 256},
                                 {{F::Stamp, G::None, "LIMITED", "EDITION", Navy, Face::Serif}, 448, 256},
                                 {{F::Ribbon, G::None, "EXCLUSIVE", "", Purple, Face::Serif}, 512, 180},
                                 {{F::Hexagon, G::Crown, "PREMIUM", "", Gold}, 320, 320},
                                 {{F::Rounded, G::None, "4K", "ULTRA HD", Charcoal}, 256, 256},
                                 {{F::Rounded, G::None, "HD", "", Blue}, 192, 192},
                                 {{F::Stamp, G::None, "LIVE", "", Red}, 320, 160},
                                 {{F::Starburst, G::None, "SPECIAL", "OFFER", Pink}, 320, 320},
                                 {{F::Ribbon, G::None, "\u2605\u2605\u2605\u2605\u2605", "", Gold}, 448, 160},
                             }};

// Neon, index 10, is used by most entries here. The Mono face goes with the REC, binary and
// DIGITAL texts.
const TExampleFolder Digital{"Digital",
                             {
                                 {{F::Brackets, G::Chip, "", "", Neon}, 256, 256},
                                 {{F::Brackets, G::None, "\u25CF REC", "", Red, Face::Mono}, 384, 224},
                                 {{F::None, G::Wifi, "", "", Neon}, 256, 256},
                                 {{F::Hexagon, G::Power, "", "", Neon}, 256, 256},
                                 {{F::None, G::Code, "", "", Teal}, 320, 256},
                                 {{F::Brackets, G::None, "01001011", "", Neon, Face::Mono}, 448, 200},
                                 {{F::Stamp, G::None, "DIGITAL", "", Neon, Face::Mono, 0, true}, 448, 200},
                                 {{F::None, G::Battery, "", "", Green}, 320, 200},
                                 {{F::Circle, G::Chip, "", "", Navy}, 256, 256},
                                 {{F::Brackets, G::Eye, "", "", Neon}, 320, 320},
                                 {{F::Ribbon, G::None, "SYSTEM ONLINE", "", Navy, Face::Mono}, 512, 160},
                             }};

// Most entries use TFrame::None with an empty text, so only the glyph is drawn. Some, such as the
// bunny at 256 × 300, are taller than they are wide.
const TExampleFolder Cute{"Cute",
                          {
                              {{F::None, G::CatFace, "", "", Orange}, 256, 256},
                              {{F::None, G::BearFace, "", "", Brown}, 256, 256},
                              {{F::None, G::Bunny, "", "", Pink}, 256, 300},
                              {{F::None, G::Paw, "", "", Brown}, 256, 256},
                              {{F::None, G::Smiley, "", "", Gold}, 256, 256},
                              {{F::Bubble, G::None, "HELLO!", "", Pink}, 384, 256},
                              {{F::Circle, G::CatFace, "", "", Pink}, 256, 256},
                              {{F::None, G::Fish, "", "", Teal}, 320, 224},
                              {{F::Heart, G::None, "SO CUTE", "", Pink}, 320, 300},
                              {{F::None, G::Flower, "", "", Pink}, 256, 256},
                              {{F::None, G::Balloon, "", "", Teal}, 224, 300},
                              {{F::Bubble, G::None, "YAY!", "", Gold}, 320, 256},
                              {{F::Rounded, G::BearFace, "", "", Pink}, 256, 256},
                              {{F::Circle, G::Smiley, "", "", Neon}, 256, 256},
                              {{F::None, G::Star, "", "", Gold}, 256, 256},
                              {{F::None, G::Paw, "MEOW", "", Orange}, 256, 320},
                              {{F::Bubble, G::Heart, "", "", Red}, 300, 256},
                              {{F::Circle, G::Bunny, "", "", Purple}, 256, 256},
                              {{F::None, G::Moon, "SWEET DREAMS", "", Navy, Face::Serif}, 384, 384},
                              {{F::None, G::BearFace, "HUGS", "", Brown}, 300, 360},
                          }};

// Life is the last folder that StillExampleFolders lists.
const TExampleFolder Life{"Life",
                          {
                              {{F::None, G::Cup, "COFFEE TIME", "", Brown, Face::Serif}, 384, 400},
                              {{F::None, G::Home, "HOME SWEET HOME", "", Green, Face::Serif}, 384, 400},
                              {{F::Circle, G::Mountain, "", "", Teal}, 256, 256},
                              {{F::None, G::Camera, "TRAVEL", "", Charcoal}, 320, 360},
                              {{F::None, G::Sun, "GOOD MORNING", "", Gold, Face::Serif}, 384, 400},
                              {{F::Rounded, G::Leaf, "", "", Green}, 256, 256},
                              {{F::None, G::Dumbbell, "FITNESS", "", Charcoal}, 384, 320},
                              {{F::Circle, G::Book, "", "", Navy}, 256, 256},
                              {{F::None, G::Music, "WEEKEND", "", Purple}, 320, 360},
                              {{F::Stamp, G::Mountain, "ADVENTURE", "", Teal, Face::Sans, 0, true}, 384, 320},
                              {{F::Ribbon, G::None, "FAMILY", "", Red, Face::Serif}, 448, 160},
                              {{F::None, G::Clover, "LUCKY DAY", "", Green, Face::Serif}, 320, 360},
                              {{F::Circle, G::Cup, "", "", Brown}, 256, 256},
                              {{F::None, G::Fish, "FISHING", "", Blue}, 384, 300},
                              {{F::Hexagon, G::Leaf, "NATURE", "", Green}, 320, 320},
                              {{F::None, G::Moon, "GOOD NIGHT", "", Navy, Face::Serif}, 384, 400},
                              {{F::Bubble, G::Cup, "BREAK", "", Orange}, 320, 300},
                          }};

using M = TMotion;

// Each entry is an emblem, a TMotion and two integers, all between 128 and 256. No emblem here
// sets a nonzero Tilt, so any rotation comes from the pose alone. The hollow stamps spell out a
// Tilt of 0 only to reach the Hollow field after it.
const std::vector<TAnimatedExample> Animated = {
    {{F::Seal, G::None, "\u00A9", "ALL RIGHTS RESERVED", Red, Face::Serif}, M::Spin, 160, 160},
    {{F::None, G::Heart, "", "", Red}, M::Heartbeat, 128, 128},
    {{F::Stamp, G::None, "COPYRIGHT", "", Red, Face::Sans, 0, true}, M::Blink, 224, 128},
    {{F::Ribbon, G::None, "DO NOT COPY", "", Red}, M::Scroll, 256, 128},
    {{F::None, G::Star, "", "", Gold}, M::Spin, 128, 128},
    {{F::Circle, G::Gear, "", "", Charcoal}, M::GlyphSpin, 128, 128},
    {{F::Starburst, G::None, "NEW", "", Red}, M::Pulse, 128, 128},
    {{F::Starburst, G::None, "SALE", "", Orange}, M::Wobble, 128, 128},
    {{F::Brackets, G::None, "\u25CF REC", "", Red, Face::Mono}, M::Blink, 192, 128},
    {{F::None, G::Snowflake, "", "", Blue}, M::Spin, 128, 128},
    {{F::None, G::Sun, "", "", Gold}, M::GlyphSpin, 128, 128},
    {{F::None, G::Flower, "", "", Pink}, M::Spin, 128, 128},
    {{F::None, G::Bell, "", "", Gold}, M::Swing, 128, 128},
    {{F::None, G::Tree, "", "", Green}, M::Glyph, 144, 160},
    {{F::None, G::Candle, "", "", Orange}, M::Glyph, 128, 160},
    {{F::None, G::Firework, "", "", Purple}, M::Glyph, 160, 160},
    {{F::None, G::Wifi, "", "", Neon}, M::Glyph, 128, 128},
    {{F::None, G::Battery, "", "", Green}, M::Glyph, 176, 128},
    {{F::None, G::Chart, "", "", Blue}, M::Glyph, 160, 160},
    {{F::None, G::CatFace, "", "", Orange}, M::Glyph, 128, 128},
    {{F::None, G::Smiley, "", "", Gold}, M::Bounce, 128, 128},
    {{F::None, G::Balloon, "", "", Teal}, M::Bounce, 128, 160},
    {{F::Heart, G::None, "LOVE", "", Red, Face::Serif}, M::Heartbeat, 160, 160},
    {{F::Ribbon, G::None, "HAPPY BIRTHDAY", "", Blue, Face::Serif}, M::Scroll, 256, 128},
    {{F::Rounded, G::Camera, "", "", Blue}, M::Pulse, 128, 128},
    {{F::Hexagon, G::Power, "", "", Neon}, M::HueCycle, 128, 128},
    {{F::Stamp, G::None, "CONFIDENTIAL", "", Red, Face::Condensed, 0, true}, M::Blink, 256, 128},
    {{F::None, G::Fish, "", "", Teal}, M::Glyph, 176, 128},
    {{F::None, G::Pumpkin, "", "", Orange}, M::Glyph, 144, 144},
    {{F::None, G::Eye, "", "", Teal}, M::Glyph, 160, 128},
    {{F::Tag, G::None, "50% OFF", "", Red}, M::Wobble, 224, 128},
    {{F::Seal, G::Check, "", "QUALITY ASSURED", Gold, Face::Serif}, M::Spin, 160, 160},
    {{F::Circle, G::Copyright, "", "", Charcoal}, M::Pulse, 128, 128},
    {{F::Shield, G::Lock, "", "", Blue}, M::Sparkle, 144, 144},
    {{F::Rosette, G::Star, "", "", Gold}, M::Sparkle, 128, 160},
    {{F::None, G::Moon, "", "", Navy}, M::Sparkle, 144, 144},
    {{F::Bubble, G::None, "HELLO!", "", Pink}, M::Bounce, 176, 128},
    {{F::None, G::Paw, "", "", Brown}, M::Pulse, 128, 128},
    {{F::None, G::BearFace, "", "", Brown}, M::Swing, 144, 144},
    {{F::None, G::Bunny, "", "", Pink}, M::Bounce, 128, 160},
    {{F::Ribbon, G::None, "WELCOME", "", Green, Face::Serif}, M::Scroll, 256, 128},
    {{F::Starburst, G::None, "HOT", "", Orange}, M::HueCycle, 128, 128},
    {{F::Starburst, G::None, "FREE", "", Green}, M::Spin, 128, 128},
    {{F::Rounded, G::Music, "", "", Pink}, M::Swing, 128, 128},
    {{F::None, G::Lightning, "", "", Gold}, M::HueCycle, 128, 128},
    {{F::Brackets, G::Chip, "", "", Neon}, M::Glyph, 144, 144},
    {{F::Brackets, G::None, "LIVE", "", Red}, M::Blink, 192, 128},
    {{F::Stamp, G::None, "ON AIR", "", Red}, M::Blink, 192, 128},
    {{F::None, G::Clover, "", "", Green}, M::Spin, 128, 128},
    {{F::None, G::Cup, "", "", Brown}, M::Glyph, 144, 144},
    {{F::Circle, G::Mountain, "", "", Teal}, M::HueCycle, 144, 144},
    {{F::Diamond, G::Crown, "", "", Purple}, M::Sparkle, 144, 144},
    {{F::Heart, G::None, "XOXO", "", Pink}, M::Pulse, 144, 144},
    {{F::None, G::Heart, "", "", Pink}, M::Sparkle, 144, 144},
    {{F::Rounded, G::Envelope, "", "", Navy}, M::Bounce, 128, 128},
    {{F::None, G::Pin, "", "", Red}, M::Bounce, 128, 160},
    {{F::Ribbon, G::None, "SUBSCRIBE", "", Red}, M::Pulse, 256, 128},
    {{F::None, G::Play, "", "", Red}, M::Pulse, 128, 128},
    {{F::Stamp, G::None, "SAMPLE", "", Charcoal, Face::Sans, 0, true}, M::Wobble, 224, 128},
    {{F::Seal, G::Heart, "", "LOVE \u2022 ALWAYS", Red, Face::Serif}, M::Spin, 160, 160},
    {{F::Hexagon, G::Gear, "", "", Navy}, M::GlyphSpin, 144, 144},
    {{F::None, G::Egg, "", "", Purple}, M::Swing, 128, 160},
    {{F::Circle, G::Gift, "", "", Red}, M::Wobble, 144, 144},
    {{F::None, G::Snowflake, "", "", Neon}, M::Sparkle, 160, 160},
    {{F::Ribbon, G::None, "MERRY CHRISTMAS", "", Green, Face::Serif}, M::Scroll, 256, 128},
    {{F::None, G::Dumbbell, "", "", Charcoal}, M::Bounce, 176, 128},
    {{F::Tag, G::None, "NEW ARRIVAL", "", Purple}, M::Scroll, 256, 128},
    {{F::Starburst, G::None, "WOW", "", Pink}, M::Spin, 144, 144},
    {{F::Rosette, G::None, "No.1", "", Gold, Face::Serif}, M::Swing, 144, 176},
    {{F::None, G::Code, "", "", Teal}, M::HueCycle, 160, 128},
    {{F::None, G::Leaf, "", "", Green}, M::Swing, 144, 144},
    {{F::Circle, G::Cloud, "", "", Blue}, M::Bounce, 144, 144},
    {{F::Ribbon, G::None, "THANK YOU", "", Purple, Face::Serif}, M::Scroll, 256, 128},
};

// Held as qreal so the sin, cos and exp arguments in PoseAt stay in qreal.
constexpr qreal kPi = std::numbers::pi;

} // namespace

// Returns the same vector on every call, so the reference stays valid for the rest of the program.
// The folder order in the list below is the order callers see.
const std::vector<TExampleFolder>& StillExampleFolders() {
    // A function-local static, initialised once on first call; C++ makes that first initialisation
    // thread-safe. The vector holds copies of the nine folder objects above.
    static const std::vector<TExampleFolder> folders = {Protection, Business, Love, Festival, Icon,
                                                        Feature,    Digital,  Cute, Life};
    return folders;
}

// Returns the namespace-scope table itself, with the entries in the order written.
const std::vector<TAnimatedExample>& AnimatedExamples() {
    return Animated;
}

// Scroll gets 32 pictures per loop and Spin and GlyphSpin get 18; every other motion gets 12.
// PoseAt spreads t evenly over them, so a Spin at 18 pictures turns 20 degrees per picture.
int FrameCountOf(TMotion motion) {
    switch (motion) {
    case TMotion::Scroll:
        return 32;
    case TMotion::Spin:
    case TMotion::GlyphSpin:
        return 18;
    default:
        return 12;
    }
}

// Scroll pictures are held for 6 units and all others for 8. A whole loop is therefore 32 × 6 =
// 192 units for Scroll, 18 × 8 = 144 for Spin and GlyphSpin, and 12 × 8 = 96 for the rest.
int FrameDelayOf(TMotion motion) {
    return motion == TMotion::Scroll ? 6 : 8;
}

// Maps picture number frame out of frames to a pose; frames must be nonzero. Each motion sets only
// the fields it needs. The rest keep TEmblemPose's defaults: scale 1, text shown, and Scroll and
// Sparkle at −1, meaning off. A motion not named in the switch gets that still default pose.
TEmblemPose PoseAt(TMotion motion, int frame, int frames) {
    // As frame runs from 0 to frames − 1, t covers [0, 1) without reaching 1. The last picture
    // therefore stops one step short of the first, and the loop closes without a repeated picture.
    const qreal t = static_cast<qreal>(frame) / frames;
    // One full sine per loop: 0 at t = 0, 1 at t = 0.25, −1 at t = 0.75.
    const qreal wave = std::sin(2 * kPi * t);
    TEmblemPose pose;
    switch (motion) {
    case TMotion::Spin:
        // With 18 pictures, frame 1 gives 20 degrees and frame 17 gives 340 degrees.
        pose.Rotation = 360 * t;
        pose.Scale = 0.94;
        break;
    case TMotion::GlyphSpin:
        pose.GlyphRotation = 360 * t;
        break;
    case TMotion::Pulse:
        // Stays between 0.86 and 0.98. At t = 0 the scale is 0.92, at t = 0.25 it is 0.98, and at
        // t = 0.75 it is 0.86.
        pose.Scale = 0.86 + 0.12 * (0.5 + 0.5 * wave);
        break;
    case TMotion::Heartbeat: {
        // Two bell-shaped bumps centred at t = 0.1 and t = 0.32, the second 0.7 as high. The
        // factor 14 makes each fade within about 0.15 of its centre. With 12 pictures, frame 1 (t
        // ≈ 0.083) gives beat ≈ 0.95 and scale ≈ 0.97. Frame 4 (t ≈ 0.333) gives beat ≈ 0.68 and
        // scale ≈ 0.935. From frame 8 on, beat is near 0 and the scale rests at 0.84.
        const qreal beat =
            std::exp(-std::pow((t - 0.1) * 14, 2)) + 0.7 * std::exp(-std::pow((t - 0.32) * 14, 2));
        pose.Scale = 0.84 + 0.14 * beat;
        break;
    }
    case TMotion::Blink:
        // With 12 pictures, frames 0–7 (t up to 0.583) show the text and frames 8–11 (t from
        // 0.667) hide it. The text is shown for two thirds of the loop.
        pose.TextShown = t < 0.6;
        break;
    case TMotion::Scroll:
        // t passes straight through; with 32 pictures the text moves 1/32 of its run per picture.
        pose.Scroll = t;
        break;
    case TMotion::HueCycle:
        // The hue goes once round the wheel per loop. Because t stays below 1, no picture repeats
        // the hue of frame 0.
        pose.HueShift = t;
        break;
    case TMotion::Bounce:
        pose.Scale = 0.82;
        // QPainter's y axis points down, so a negative y lifts the emblem. There is one hop per
        // loop: 0 at t = 0, −10 pixels at t = 0.5 (frame 6 of 12), then back down.
        pose.Offset = QPointF(0, -std::abs(std::sin(kPi * t)) * 10);
        break;
    case TMotion::Swing:
        // Swings between +16 and −16 degrees once per loop, starting upright at t = 0.
        pose.Rotation = 16 * wave;
        pose.Scale = 0.88;
        break;
    case TMotion::Wobble:
        // Rotation follows the sine and scale follows the cosine, a quarter loop apart. At t = 0
        // the emblem is upright at scale 0.93. At t = 0.25 it is turned 7 degrees at 0.88. At t =
        // 0.5 it is upright again at 0.83.
        pose.Rotation = 7 * wave;
        pose.Scale = 0.88 + 0.05 * std::cos(2 * kPi * t);
        break;
    case TMotion::Glyph:
        // The glyph's own motion advances through 0 … 1 once per loop.
        pose.Phase = t;
        break;
    case TMotion::Sparkle:
        // Sparkle carries t, so the stars advance once per loop.
        pose.Sparkle = t;
        // 0.78 is the smallest scale of any motion in this switch.
        pose.Scale = 0.78;
        break;
    }
    return pose;
}
