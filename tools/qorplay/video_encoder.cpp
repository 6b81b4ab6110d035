/*
 * Encodes BGR frames into a video file through FFmpeg, with the format chosen by the file's
 * extension. Open sets up encoder, converter and muxer in the order FFmpeg needs; each Write then
 * converts one picture into a reused frame, and Encode passes it on and writes whatever packets
 * come out. Finish drains the encoder and writes the trailer, so it must come once, after the last
 * Write. Every step reports failure through *error, and the destructor releases whatever had been
 * set up.
 */
#include "video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "gif_palette.h"

namespace qorplay {

namespace {

// One row per extension. The pixel format also steers the code: YUV420P brings padding to even
// sides, and PAL8 goes through the palette reduction instead of swscale.
struct Format {
    const char* extension;
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixels;
    // Private options of the encoder, then of the muxer: "name", "value" pairs.
    std::vector<std::pair<const char*, const char*>> codecOptions, muxerOptions;
};

// Chroma at half resolution (yuv420p) is what players expect of H.264 and
// VP9; GIF and APNG keep every pixel's colour.
const Format kFormats[] = {
    {".mp4",
     "mp4",
     "libx264",
     AV_PIX_FMT_YUV420P,
     {{"crf", "18"}, {"preset", "medium"}},
     {{"movflags", "+faststart"}}},
    {".webm",
     "webm",
     "libvpx-vp9",
     AV_PIX_FMT_YUV420P,
     {{"crf", "24"}, {"b", "0"}, {"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}},
     {}},
    // Each frame has its own palette, so frames cannot be stored as
    // differences of palette indices from the previous one.
    {".gif", "gif", "gif", AV_PIX_FMT_PAL8, {{"gifflags", "0"}}, {{"loop", "0"}}},
    {".apng", "apng", "apng", AV_PIX_FMT_RGB24, {}, {{"plays", "0"}}},
    {".png", "apng", "apng", AV_PIX_FMT_RGB24, {}, {{"plays", "0"}}},
};

// Compares in lower case, so "A.MP4" is found too. The order of the rows does not matter: ".apng"
// does not end with ".png", as the dot is part of the match. Gives nullptr for an unknown
// extension.
const Format* FormatOf(const std::string& path) {
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Format& f : kFormats)
        if (lower.ends_with(f.extension)) return &f;
    return nullptr;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

class FfmpegVideo final : public VideoEncoder {
  public:
    // Also runs after an Open that stopped halfway; FFmpeg's free functions accept the null
    // pointers left then. The output is closed before the muxer, because freeing the context does
    // not close it and would lose the handle. No trailer is written here.
    ~FfmpegVideo() override {
        sws_freeContext(convert_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (muxer_ && !(muxer_->oformat->flags & AVFMT_NOFILE)) avio_closep(&muxer_->pb);
        avformat_free_context(muxer_);
    }

    bool Open(const std::string& path, const Format& format, int32_t width, int32_t height, int32_t fps,
              std::string* error);
    bool Write(const uint8_t* bits, int32_t stride, std::string* error) override;
    bool Finish(std::string* error) override;

  private:
    bool Fail(const std::string& what, int code, std::string* error) {
        *error = what + ": " + AvError(code);
        return false;
    }
    // Sends a frame (nullptr: the end) and writes the packets it gives.
    bool Encode(const AVFrame* frame, std::string* error);
    // Returns the picture at the encoder's size: `bits` itself if it fits already, otherwise a
    // copy in padded_ that the next call overwrites. *stride is changed to match the copy.
    const uint8_t* Padded(const uint8_t* bits, int32_t* stride);

    AVFormatContext* muxer_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    SwsContext* convert_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    // The size of the pictures handed in; the encoder's own may be one larger each way.
    int32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> padded_;
    // The next frame's timestamp, counted in frames.
    int64_t next_ = 0;
};

bool FfmpegVideo::Open(const std::string& path, const Format& format, int32_t width, int32_t height,
                       int32_t fps, std::string* error) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(format.encoder);
    if (!encoder) {
        *error = std::string("this FFmpeg has no ") + format.encoder + " encoder";
        return false;
    }
    int code = avformat_alloc_output_context2(&muxer_, nullptr, format.muxer, path.c_str());
    if (code < 0) return Fail("cannot start the file", code, error);
    codec_ = avcodec_alloc_context3(encoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    stream_ = avformat_new_stream(muxer_, nullptr);
    if (!codec_ || !frame_ || !packet_ || !stream_)
        return Fail("cannot start the encoder", AVERROR(ENOMEM), error);

    width_ = width;
    height_ = height;
    // Half-resolution chroma needs even sides: the last column and row are
    // repeated into the padding.
    const bool halfChroma = format.pixels == AV_PIX_FMT_YUV420P;
    // Rounds up to even: 641 becomes 642, and 640 stays.
    codec_->width = halfChroma ? (width + 1) & ~1 : width;
    codec_->height = halfChroma ? (height + 1) & ~1 : height;
    codec_->pix_fmt = format.pixels;
    // One tick is one frame, so a plain frame counter can serve as the timestamp.
    codec_->time_base = AVRational{1, fps};
    codec_->framerate = AVRational{fps, 1};
    if (halfChroma) {
        // swscale's conversion is BT.601 at limited range; say so.
        codec_->colorspace = AVCOL_SPC_SMPTE170M;
        codec_->color_range = AVCOL_RANGE_MPEG;
    }
    // Some containers keep the codec's headers in the file header and not in the stream. The
    // encoder has to know before it is opened, and so do the private options.
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    for (const auto& [name, value] : format.codecOptions) av_opt_set(codec_->priv_data, name, value, 0);
    if ((code = avcodec_open2(codec_, encoder, nullptr)) < 0)
        return Fail("cannot start the encoder", code, error);
    // Done after opening, since the encoder fills in its headers only then.
    if ((code = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0)
        return Fail("cannot start the encoder", code, error);
    // Only a request: writing the header may settle on another time base, which is why Encode
    // rescales.
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

    // av_frame_get_buffer sizes its allocation from these three fields.
    frame_->format = codec_->pix_fmt;
    frame_->width = codec_->width;
    frame_->height = codec_->height;
    if ((code = av_frame_get_buffer(frame_, 0)) < 0) return Fail("cannot start the encoder", code, error);
    // Write takes a null converter as the sign to build a palette instead.
    if (format.pixels != AV_PIX_FMT_PAL8) {
        convert_ =
            sws_getContext(codec_->width, codec_->height, AV_PIX_FMT_BGR24, codec_->width, codec_->height,
                           format.pixels, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!convert_) return Fail("cannot convert the frames", AVERROR(EINVAL), error);
    }

    // The file is created only now, so an encoder that fails to start does not truncate an
    // existing one. Muxers with AVFMT_NOFILE do without this handle.
    if (!(muxer_->oformat->flags & AVFMT_NOFILE) &&
        (code = avio_open(&muxer_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return Fail("cannot create the file", code, error);
    AVDictionary* options = nullptr;
    for (const auto& [name, value] : format.muxerOptions) av_dict_set(&options, name, value, 0);
    code = avformat_write_header(muxer_, &options);
    // The call leaves the options it did not use in the dictionary, so it is freed whether or not
    // the header was written.
    av_dict_free(&options);
    if (code < 0) return Fail("cannot write the file", code, error);
    return true;
}

const uint8_t* FfmpegVideo::Padded(const uint8_t* bits, int32_t* stride) {
    if (codec_->width == width_ && codec_->height == height_) return bits;
    const size_t row = static_cast<size_t>(codec_->width) * 3;
    padded_.resize(row * codec_->height);
    // A 5x3 picture becomes 6x4: row 3 is read from row 2 again, and in each row pixel 5 is a copy
    // of pixel 4.
    for (int32_t y = 0; y < codec_->height; ++y) {
        uint8_t* out = padded_.data() + y * row;
        std::memcpy(out, bits + static_cast<size_t>(std::min(y, height_ - 1)) * *stride, width_ * 3);
        if (codec_->width > width_) std::memcpy(out + width_ * 3, out + (width_ - 1) * 3, 3);
    }
    *stride = static_cast<int32_t>(row);
    return padded_.data();
}

bool FfmpegVideo::Write(const uint8_t* bits, int32_t stride, std::string* error) {
    // The encoder may still hold the buffers of an earlier frame. This gives the frame fresh ones
    // in that case, so that filling it does not alter a picture still being encoded.
    int code = av_frame_make_writable(frame_);
    if (code < 0) return Fail("cannot encode a frame", code, error);
    if (convert_) {
        const uint8_t* source = Padded(bits, &stride);
        sws_scale(convert_, &source, &stride, 0, codec_->height, frame_->data, frame_->linesize);
    } else {
        // In a PAL8 frame, plane 0 holds the indices and plane 1 the palette of 32-bit colours.
        ReduceToPalette(bits, width_, height_, stride, frame_->data[0], frame_->linesize[0],
                        reinterpret_cast<uint32_t*>(frame_->data[1]));
    }
    frame_->pts = next_++;
    return Encode(frame_, error);
}

bool FfmpegVideo::Encode(const AVFrame* frame, std::string* error) {
    int code = avcodec_send_frame(codec_, frame);
    if (code < 0) return Fail("cannot encode a frame", code, error);
    // Encoders may hold frames back, so one frame can give no packet or several; all that are
    // ready must be taken.
    while ((code = avcodec_receive_packet(codec_, packet_)) == 0) {
        // Each frame lasts one frame interval, the last one too.
        packet_->duration = 1;
        // From frames to the stream's units: at 30 fps and a stream time base of 1/15360, a
        // duration of 1 becomes 512.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // Takes over the packet's data and leaves packet_ blank, ready for the next round.
        code = av_interleaved_write_frame(muxer_, packet_);
        if (code < 0) return Fail("cannot write the file", code, error);
    }
    // EAGAIN means the encoder wants another frame, and EOF that it is drained; both are normal
    // ends of the loop.
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF) return Fail("cannot encode a frame", code, error);
    return true;
}

bool FfmpegVideo::Finish(std::string* error) {
    // The packets still held back must be in the file before the trailer closes it. After this the
    // encoder accepts no more frames.
    if (!Encode(nullptr, error)) return false;
    const int code = av_write_trailer(muxer_);
    if (code < 0) return Fail("cannot finish the file", code, error);
    return true;
}

}  // namespace

bool VideoAvailable() { return true; }

// An empty result means the name is fine; otherwise it is the message to show, which OpenVideo
// uses as well.
std::string CheckVideoName(const std::string& path) {
    if (FormatOf(path)) return "";
    return "--video writes .mp4 (H.264), .webm (VP9), .gif, or .apng and .png (animated PNG), not " + path;
}

std::unique_ptr<VideoEncoder> OpenVideo(const std::string& path, int32_t width, int32_t height, int32_t fps,
                                        std::string* error) {
    const Format* format = FormatOf(path);
    if (!format) {
        *error = CheckVideoName(path);
        return nullptr;
    }
    // This setting holds for the whole process and keeps FFmpeg's notes and warnings off the
    // terminal.
    av_log_set_level(AV_LOG_ERROR);
    auto video = std::make_unique<FfmpegVideo>();
    if (!video->Open(path, *format, width, height, fps, error)) return nullptr;
    return video;
}

}  // namespace qorplay
