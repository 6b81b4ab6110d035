// --video: the file is decoded again with FFmpeg's libraries and compared
// with the PNG frames of the same run.
#include <gtest/gtest.h>

#ifdef QORPLAY_WITH_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#endif

#include <cstdlib>

#include "frame_writer.h"
#include "scene_runner.h"
#include "video_encoder.h"

namespace qorplaytest {
namespace {

// A gradient of more colours than a GIF palette holds, a ball that moves
// across it, and an odd size that chroma subsampling has to pad.
const char kScene[] = R"(
InitializeQOR
SetQORSetting QORSETTING_FPS 25
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 161 121
film bg FILMTYPE_WORD_IMAGE screen 0 0
picture bg gradient 161 121 #103060 #f0d0a0 diagonal
film ball FILMTYPE_WORD_ALPHA_IMAGE screen 4 4
picture ball circle 16 16 #ffffff 1
action mover ball
  ACTOP_ANIM_PAIR_TO FILMPROP_POSITION 40 24 400ms
  ACTOP_END
end
CallActMethod mover ACTMETHOD_PLAY
wait QOREVENT_SCRIPT_END from mover
wait 80ms
)";

#ifdef QORPLAY_WITH_FFMPEG

// What Decode returns. The frames own their pixels, so they outlive the decoder that produced
// them.
struct Decoded {
    std::vector<qorplay::Image> frames;  // red, green, blue, alpha 255
    AVRational rate{0, 1};
};

// Every frame of the file's video stream, converted to RGB.
Decoded Decode(const std::string& path) {
    Decoded d;
    AVFormatContext* format = nullptr;
    // Failure is recorded here and an empty result returned, so the caller's comparison of frame
    // counts fails as well.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return d;
    }
    // Reads ahead in the file to fill in stream details that some containers do not state in their
    // header.
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    EXPECT_GE(stream, 0);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    EXPECT_EQ(avcodec_open2(codec, decoder, nullptr), 0);
    d.rate = format->streams[stream]->avg_frame_rate;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes every frame the decoder has ready. One packet may give none or several, because codecs
    // can hold frames back to reorder them, so the loop runs until the decoder reports no more.
    auto take = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            qorplay::Image image;
            image.width = frame->width;
            image.height = frame->height;
            image.rgba.resize(static_cast<size_t>(frame->width) * frame->height * 4);
            SwsContext* convert = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_RGBA,
                                                 SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            // RGBA rows are packed without padding, as Image expects: a width of 161 gives a
            // stride of 644 bytes.
            uint8_t* planes[] = {image.rgba.data()};
            const int strides[] = {frame->width * 4};
            sws_scale(convert, frame->data, frame->linesize, 0, frame->height, planes, strides);
            sws_freeContext(convert);
            d.frames.push_back(std::move(image));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(codec, packet);
            take();
        }
        // Releases the packet's data before the next read reuses it, also for packets of other
        // streams.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, and it then gives up the frames it
    // still holds. Without this and the second take, the last frames of a video could be missing
    // and the counts would differ.
    avcodec_send_packet(codec, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return d;
}

// A file format and how closely its pixels must match: lossless formats exactly, lossy codecs and
// GIF's limited palette within a margin.
struct VideoCase {
    const char* extension;
    int tolerance;  // per channel, at the points compared; 0: every pixel exact
};

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.extension; }

class QorplayVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(QorplayVideo, HasEveryFrameOfTheRunAtTheScenesRate) {
    const VideoCase c = GetParam();
    const auto dir = TestDir() / "frames";
    const std::string video = (TestDir() / (std::string("scene") + c.extension)).string();
    // One run writes both the PNG frames and the video, so any difference comes from encoding and
    // not from timing.
    const Played p = Play(WriteScene(kScene), {"--out", dir.string(), "--video", video});
    ASSERT_EQ(p.status, 0) << p.err;

    std::vector<qorplay::Image> expected;
    // Frame files are numbered from 1, and the loop stops at the first number without a file.
    for (int frame = 1; std::filesystem::exists(dir / qorplay::FrameFileName(frame)); ++frame)
        expected.push_back(Load(dir / qorplay::FrameFileName(frame)));
    // The movement takes 400 ms and the last wait 80 ms; at 25 frames a second, 40 ms each, that
    // is about 12 frames. The bound keeps a nearly empty run from passing.
    ASSERT_GT(expected.size(), 10u);

    const Decoded decoded = Decode(video);
    ASSERT_EQ(decoded.frames.size(), expected.size());
    // av_q2d divides by den, so a rate with a zero denominator is not compared.
    if (decoded.rate.den) {
        EXPECT_EQ(av_q2d(decoded.rate), 25.0);
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const qorplay::Image& want = expected[i];
        const qorplay::Image& got = decoded.frames[i];
        // The video may be larger than the display, since an encoder that needs even sides turns
        // 161 x 121 into 162 x 122. The comparison covers the display's own area, from the top
        // left corner.
        ASSERT_GE(got.width, want.width);
        ASSERT_GE(got.height, want.height);
        if (c.tolerance == 0) {
            for (int y = 0; y < want.height; ++y)
                for (int x = 0; x < want.width; ++x)
                    ASSERT_EQ(At(got, x, y), At(want, x, y)) << "frame " << i + 1 << " at " << x << "," << y;
            continue;
        }
        // The gradient's corners and middle; the ball where it starts and ends.
        std::vector<std::pair<int, int>> points{{2, 2}, {158, 2}, {2, 118}, {158, 118}, {80, 20}};
        // The ball is 16 pixels wide and starts at 4,4, so its centre is at 12,12; it ends at
        // 40,24, with its centre at 48,32. The five fixed points lie off its path and show the
        // gradient in every frame.
        if (i == 0) points.emplace_back(12, 12);
        if (i + 1 == expected.size()) points.emplace_back(48, 32);
        for (const auto& [x, y] : points) {
            const Rgb a = At(got, x, y), b = At(want, x, y);
            const std::string where = std::string(c.extension) + " frame " + std::to_string(i + 1) + " at " +
                                      std::to_string(x) + "," + std::to_string(y);
            EXPECT_NEAR(a.r, b.r, c.tolerance) << where;
            EXPECT_NEAR(a.g, b.g, c.tolerance) << where;
            EXPECT_NEAR(a.b, b.b, c.tolerance) << where;
        }
    }
}

// Adding 1 to the extension skips its dot, which gtest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Formats, QorplayVideo,
                         ::testing::Values(VideoCase{".apng", 0}, VideoCase{".png", 0}, VideoCase{".mp4", 12},
                                           VideoCase{".webm", 12}, VideoCase{".gif", 12}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

TEST(QorplayVideoOptions, VideoAloneWritesNoPngFrames) {
    const auto scene = WriteScene(kScene);
    const std::string video = (TestDir() / "scene.apng").string();
    const auto here = std::filesystem::current_path();
    // The play runs inside the test's directory, so a frames directory created relative to the
    // current one would be found by the check below.
    std::filesystem::current_path(TestDir());
    const Played p = Play(scene, {"--video", video, "--frames", "3"});
    // Restored before the first assertion, because a failed ASSERT returns at once and would leave
    // later tests in this directory.
    std::filesystem::current_path(here);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_FALSE(std::filesystem::exists(TestDir() / "frames"));
    EXPECT_EQ(Decode(video).frames.size(), 3u) << "--frames counts the frames written";
}

#endif

// Compiled with or without FFmpeg, and the expected answer depends on which: without it the option
// itself is reported as unavailable with status 1; with it the extension is refused with status 2
// and a message that mentions .mp4.
TEST(QorplayVideoOptions, AnUnknownKindOfFileIsABadCommandLine) {
    const Played p = Play(WriteScene(kScene), {"--video", (TestDir() / "scene.avi").string()});
    if (!qorplay::VideoAvailable()) {
        EXPECT_EQ(p.status, 1);
        EXPECT_NE(p.err.find("--video is not available"), std::string::npos) << p.err;
        return;
    }
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find(".mp4"), std::string::npos) << p.err;
    EXPECT_FALSE(std::filesystem::exists(TestDir() / "scene.avi"));
}

TEST(QorplayVideoOptions, AFileThatCannotBeCreatedFailsThePlay) {
    if (!qorplay::VideoAvailable()) GTEST_SKIP() << "built without FFmpeg";
    // The directory "missing" is not created, so opening the output fails although the extension
    // is accepted. That is a failed play, status 1, and not a bad command line.
    const std::string video = (TestDir() / "missing" / "scene.mp4").string();
    const Played p = Play(WriteScene(kScene), {"--video", video});
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find("cannot write " + video), std::string::npos) << p.err;
}

}  // namespace
}  // namespace qorplaytest
