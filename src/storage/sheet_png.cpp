#include "storage/sheet_png.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace trels {
namespace {

// Everything that changes while libpng runs lives here, outside the frame
// that calls setjmp, so that nothing is lost or left half-destroyed when an
// error jumps back.
struct DecodeState {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    int keepSide = 0;
    std::string error;
    const TSheetRowSink* sink = nullptr;
    std::vector<unsigned char> rows; // the kept rows of an interlaced image
    std::vector<unsigned char> scratch;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<DecodeState*>(png_get_io_ptr(png));
    if (count > state->size - state->at) png_error(png, "the file ends in the middle of the image");
    std::memcpy(out, state->data + state->at, count);
    state->at += count;
}

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<DecodeState*>(png_get_error_ptr(png));
    state->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Chunks that say nothing about the pixels we copy. Skipping them unread
// means that no length they declare is ever allocated or inflated.
constexpr png_byte IgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL\0hIST\0"
                                     "tIME\0bKGD\0cHRM\0gAMA\0sRGB\0sBIT\0pHYs\0oFFs\0tRNS";
constexpr int IgnoredChunkCount = 18;

// Returns false with state->error set when libpng gave up.
bool Decode(png_structp png, png_infop info, DecodeState* state) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;

    png_set_user_limits(png, SheetPngMaxSide, SheetPngMaxSide);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 1 << 20);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, IgnoredChunkCount);
    png_set_read_fn(png, state, ReadBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzed bytes almost never carry a right checksum; without this nearly
    // every input would stop at the first chunk.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32 // only in libpng builds that can skip the check
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // Plain 8-bit RGB, whatever is stored: palettes and small greys expanded,
    // 16 bits rounded to 8, grey copied to all three, alpha dropped.
    png_set_expand(png);
    png_set_scale_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != std::size_t{width} * 3) png_error(png, "unexpected row layout");
    const png_uint_32 keepRows = std::min<png_uint_32>(height, state->keepSide);
    const png_uint_32 keepColumns = std::min<png_uint_32>(width, state->keepSide);
    const TSheetRowSink& sink = *state->sink;
    state->scratch.assign(rowBytes, 0);
    if (passes == 1) {
        // A plain image goes row by row through one scratch row, and is read
        // only as far as the kept rows reach.
        for (png_uint_32 y = 0; y < keepRows; ++y) {
            png_read_row(png, state->scratch.data(), nullptr);
            sink(static_cast<int>(y), state->scratch.data(), static_cast<int>(keepColumns));
        }
        return true;
    }
    // An interlaced image fills each row in several passes, so the kept rows
    // stay whole until the last; the others go through the scratch row.
    state->rows.assign(std::size_t{keepRows} * rowBytes, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            unsigned char* row =
                y < keepRows ? state->rows.data() + y * rowBytes : state->scratch.data();
            png_read_row(png, row, nullptr);
        }
    }
    for (png_uint_32 y = 0; y < keepRows; ++y)
        sink(static_cast<int>(y), state->rows.data() + y * rowBytes, static_cast<int>(keepColumns));
    return true;
}

} // namespace

bool DecodeSheetPng(const QByteArray& bytes, int keepSide, const TSheetRowSink& sink,
                    QString* error) {
    const auto fail = [error](const std::string& reason) {
        if (error) *error = QString::fromStdString(reason);
        return false;
    };
    constexpr std::size_t SignatureBytes = 8;
    if (bytes.size() < qsizetype(SignatureBytes) ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, SignatureBytes) != 0)
        return fail("it is not a PNG image");

    DecodeState state;
    state.data = reinterpret_cast<const unsigned char*>(bytes.constData());
    state.size = static_cast<std::size_t>(bytes.size());
    state.keepSide = std::max(keepSide, 0);
    state.sink = &sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!png) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("out of memory");
    }
    const bool decoded = Decode(png, info, &state);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) return fail(state.error.empty() ? "it is not a valid PNG image" : state.error);
    return true;
}

} // namespace trels
