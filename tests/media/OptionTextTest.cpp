// Option texts: splitting into words, and what the output and input options mean.
#include <gtest/gtest.h>

#include "media/engine/FFmpeg.h"
#include "media/engine/OptionText.h"
#include "media/engine/OutputSettings.h"

namespace {

// Each case must split into exactly the listed words. Runs of spaces separate words and are
// dropped at both ends. Double or single quotes keep spaces and commas inside one word, a
// backslash makes the next space or quote literal, and a bare "" pair still gives an empty word.
// Empty text gives no words at all.
TEST(OptionText, SplitsWordsAndQuotes) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {" -b:v 1500k  -r 25 ", {"-b:v", "1500k", "-r", "25"}},
        {"-vf \"pad=1280:960:0:120:black,scale=640:480\"", {"-vf", "pad=1280:960:0:120:black,scale=640:480"}},
        {"-metadata 'title=a b' x\\ y \"q\\\"\"", {"-metadata", "title=a b", "x y", "q\""}},
        {"-an \"\"", {"-an", ""}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto words = SplitOptionText(c.text, &error);
        ASSERT_TRUE(words.has_value()) << c.text;
        EXPECT_EQ(*words, c.words) << c.text;
    }
    // A quote left open refuses the whole text instead of returning the words so far, and the
    // error has to name the quote.
    std::string error;
    EXPECT_FALSE(SplitOptionText("-vf \"scale=1:2", &error).has_value());
    EXPECT_NE(error.find("quote"), std::string::npos);
}

// Parses `text` as output options for `fileName`, whose extension also takes part: an unknown
// extension is refused. A refusal fails the current test with the error, but default settings are
// still returned so the remaining expectations run and report too.
OutputSettings Parse(const std::string& text, const std::string& fileName = "out.avi") {
    std::string error;
    const auto settings = ParseOutputOptions(text, fileName, &error);
    EXPECT_TRUE(settings.has_value()) << text << ": " << error;
    return settings.value_or(OutputSettings{});
}

// The options a builder writes must come back as numbers and names. For example "3000k" gives
// 3000000, "-r 15000/1001" stays an exact fraction, "-tag:v DIVX" is packed with MKTAG, and
// "-aspect 1.33333333333333" is within 1e-3 of 4/3.
TEST(OutputOptions, BuilderOptionsKeepTheirMeaning) {
    const OutputSettings avi = Parse(
        " -ac 2 -ar 44100 -r 15000/1001 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial -b:v 3000k"
        " -b:a 128k -sn -vol 150 -aspect 1.33333333333333");
    EXPECT_EQ(avi.channels, 2);
    EXPECT_EQ(avi.sampleRate, 44100);
    EXPECT_EQ(av_cmp_q(avi.frameRate, AVRational{15000, 1001}), 0);
    EXPECT_EQ(avi.audioCodec, "libmp3lame");
    EXPECT_EQ(avi.videoCodec, "mpeg4");
    EXPECT_EQ(avi.videoTag, MKTAG('D', 'I', 'V', 'X'));
    EXPECT_EQ(avi.videoStrict, "unofficial");
    EXPECT_EQ(avi.videoBitRate, 3000000);
    EXPECT_EQ(avi.audioBitRate, 128000);
    EXPECT_TRUE(avi.noSubtitles);
    EXPECT_EQ(avi.volume, 150);
    EXPECT_NEAR(avi.aspect, 4.0 / 3, 1e-3);

    // A fractional "12.2k" gives 12200, "-r 23.976" is compared as a double within 1e-3, the
    // quoted -vf chain is kept as one string, and "-t 12.5" becomes 12500000 microseconds.
    const OutputSettings gp =
        Parse(" -ac 1 -ar 8000 -b:a 12.2k -r 23.976 -vf \"pad=64:52:0:2:black,scale=176:144\" -t 12.5 -an",
              "out.3gp");
    EXPECT_EQ(gp.audioBitRate, 12200);
    EXPECT_EQ(Parse(" -b:a 125.588k").audioBitRate, 125588); // a source's own rate kept as listed
    EXPECT_NEAR(av_q2d(gp.frameRate), 23.976, 1e-3);
    EXPECT_EQ(gp.videoFilters, "pad=64:52:0:2:black,scale=176:144");
    EXPECT_EQ(gp.durationUs, 12500000);
    EXPECT_TRUE(gp.noAudio);

    // Encoder options that have no field of their own (-preset, -crf) are collected in
    // videoOptions in the order given, and muxer options (-movflags) in formatOptions. Every -map
    // is kept in order, so "1:a:0" is the second entry: input 1, type 'a', index 0.
    const OutputSettings mp4 =
        Parse(" -qscale 6 -c:v libx264 -threads 2 -preset veryfast -crf 23 -movflags +faststart"
              " -astrict experimental -c:a aac -map 0:0 -map 1:a:0",
              "out.mp4");
    EXPECT_EQ(mp4.qscale, 6);
    EXPECT_EQ(mp4.threads, 2);
    EXPECT_EQ(mp4.audioStrict, "experimental");
    const OptionList expectedVideo = {{"preset", "veryfast"}, {"crf", "23"}};
    EXPECT_EQ(mp4.videoOptions, expectedVideo);
    const OptionList expectedFormat = {{"movflags", "+faststart"}};
    EXPECT_EQ(mp4.formatOptions, expectedFormat);
    ASSERT_EQ(mp4.maps.size(), 2u);
    EXPECT_EQ(mp4.maps[1].input, 1);
    EXPECT_EQ(mp4.maps[1].type, 'a');
    EXPECT_EQ(mp4.maps[1].index, 0);
}

// A map is input, optional type letter and optional index; a missing letter reads as 0 and a
// missing index as -1, so "0:3" is {0, 0, 3}. Negative numbers, unknown or doubled letters, a
// trailing colon and non-numbers are refused with an error naming -map.
TEST(OutputOptions, MapTakesOnlyStreamsThatCanExist) {
    struct Case {
        std::string value;
        bool accepted;
        StreamMap map; // when accepted
    };
    const Case cases[] = {
        {"0", true, {0, 0, -1}},  {"1:a", true, {1, 'a', -1}}, {"0:v:2", true, {0, 'v', 2}},
        {"0:3", true, {0, 0, 3}}, {"-1", false, {}},           {"-1:v", false, {}},
        {"-1:0", false, {}},      {"-2:a:0", false, {}},       {"0:-1", false, {}},
        {"0:v:-1", false, {}},    {"0:x", false, {}},          {"0:vx", false, {}},
        {"first", false, {}},     {"0:", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        const auto settings = ParseOutputOptions(" -map " + c.value, "out.avi", &error);
        ASSERT_EQ(settings.has_value(), c.accepted) << error;
        if (c.accepted) {
            ASSERT_EQ(settings->maps.size(), 1u);
            EXPECT_EQ(settings->maps[0].input, c.map.input);
            EXPECT_EQ(settings->maps[0].type, c.map.type);
            EXPECT_EQ(settings->maps[0].index, c.map.index);
        } else {
            EXPECT_NE(error.find("-map"), std::string::npos) << error;
        }
    }
}

// A disc target fills in format, codecs, picture size, frame rate, bit rates, sample rate and
// pixel format. A value the user gave, here -b:v 5000k, is kept over the target's own.
TEST(OutputOptions, DiscTargetsFillWhatTheUserLeftOpen) {
    const OutputSettings dvd =
        Parse(" -target ntsc-dvd -b:v 5000k -aspect 1.77777777777778", "out_ntsc_dvd.mpg");
    EXPECT_EQ(dvd.formatName, "dvd");
    EXPECT_EQ(dvd.videoCodec, "mpeg2video");
    EXPECT_EQ(dvd.audioCodec, "ac3");
    EXPECT_EQ(dvd.width, 720);
    EXPECT_EQ(dvd.height, 480);
    EXPECT_EQ(av_cmp_q(dvd.frameRate, AVRational{30000, 1001}), 0);
    EXPECT_EQ(dvd.videoBitRate, 5000000); // the user's value wins over the preset's 6000k
    EXPECT_EQ(dvd.audioBitRate, 448000);
    EXPECT_EQ(dvd.sampleRate, 48000);
    EXPECT_EQ(dvd.pixelFormat, "yuv420p");

    const OutputSettings vcd = Parse(" -target pal-vcd", "out_pal_vcd.mpg");
    EXPECT_EQ(vcd.formatName, "vcd");
    EXPECT_EQ(vcd.videoCodec, "mpeg1video");
    EXPECT_EQ(vcd.audioCodec, "mp2");
    EXPECT_EQ(vcd.height, 288);
    EXPECT_EQ(vcd.channels, 2);
    EXPECT_EQ(vcd.videoBitRate, 1150000);
}

// Each refusal's error must contain the offending word. The cases cover unsupported codecs, an
// unknown option, a non-numeric or missing value, an unknown target, an audio codec given for
// video, -vol with copied audio, a stray bare word and an unknown file extension.
TEST(OutputOptions, RefusesWhatItCannotHonourWithTheReason) {
    struct Case {
        std::string text;
        std::string fileName;
        std::string reasonHas;
    };
    const Case cases[] = {
        {" -c:a libfaac", "out.mp4", "libfaac"},
        {" -c:v wmv3", "out.wmv", "wmv3"},
        {" -frobnicate 1", "out.avi", "frobnicate"},
        {" -b:v fast", "out.avi", "fast"},
        {" -r", "out.avi", "missing"},
        {" -target pal-svcd", "out.mpg", "pal-svcd"},
        {" -c:v libmp3lame", "out.avi", "libmp3lame"},
        {" -c:a copy -vol 150", "out.avi", "-vol"},
        {" -crf plenty -c:v libx264", "out.mp4", "plenty"},
        {" -vf \"scale=1:2", "out.avi", "quote"},
        {" 25", "out.avi", "25"},
        {"", "out.unknownextension", "unknownextension"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseOutputOptions(c.text, c.fileName, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << c.text << " gave: " << error;
    }
}

// A waveinput layout given as format, rate, channels and sample format is accepted. An unknown
// format, an unknown sample format and -ss are each refused on their own.
TEST(InputOptions, WaveInputLayoutAndRefusals) {
    std::string error;
    const auto wave = ParseInputOptions("-f waveinput -ar 44100 -ac 2 -sample_fmt s16", &error);
    ASSERT_TRUE(wave.has_value()) << error;
    EXPECT_EQ(wave->formatName, "waveinput");
    EXPECT_EQ(wave->sampleRate, 44100);
    EXPECT_EQ(wave->channels, 2);
    EXPECT_EQ(wave->sampleFormat, "s16");
    EXPECT_FALSE(ParseInputOptions("-f nosuchformat", &error).has_value());
    EXPECT_FALSE(ParseInputOptions("-sample_fmt loud", &error).has_value());
    EXPECT_FALSE(ParseInputOptions("-ss 10", &error).has_value());
}

} // namespace
