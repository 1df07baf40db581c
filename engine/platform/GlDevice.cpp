/*
 * Implements the renderer's device on an OpenGL 3.3 core context created through SDL, with one
 * shader program that multiplies a texture sample by the vertex colour. Create or CreateHidden
 * makes the context, then Setup builds the program (from the binary cache when the driver allows
 * it), the vertex array, two ring buffers, a sampler and a white texture. In each frame,
 * WriteVertices and WriteIndices fill a batch in the rings, and Draw reads from that batch's base
 * offsets. Present swaps buffers and ages released large textures, which are kept as spares that
 * CreateTexture can reuse. Every GL call assumes this device's context is current.
 */
#include "platform/GlDevice.h"

#include "platform/Fnv1a.h"
#include "platform/ProgramCache.h"
#include "platform/Video.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace VNT {
namespace {

// Attribute locations 0, 1 and 2 must match the glVertexAttribPointer indices in Setup; both
// sources also feed the program cache key, so editing either text makes old cache files miss.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMVP;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uMVP * vec4(aPos, 1.0);
    vColor = aColor;
    vUV = aUV;
}
)";

// uTex is fixed to unit 0 in Setup, and draws sample only from that unit, which is why uploads go
// through unit 1.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

void Identity(float* m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// r = a x b for row-major matrices applied to row vectors.
void Mul(float* r, const float* a, const float* b) {
    // The product is built in a temporary and copied at the end, so r may be the same array as a
    // or b, as Draw relies on with Mul(wvp, wvp, ...).
    float t[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            t[i * 4 + j] = s;
        }
    std::memcpy(r, t, sizeof t);
}

unsigned Compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // Only the compile status is read: on failure the shader is deleted and 0 returned, which
    // BuildProgram treats as fatal.
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// On any failure the unique_ptr destroys the half-built device; its destructor deletes the context
// if one was made but leaves the window, since ownsWindow_ is still false.
std::unique_ptr<VCGlDevice> VCGlDevice::Create(SDL_Window* window) {
    if (!window) return nullptr;
    std::unique_ptr<VCGlDevice> dev(new VCGlDevice());
    dev->window_ = window;
    dev->context_ = SDL_GL_CreateContext(window);
    if (!dev->context_) return nullptr;
    // Setup's calls go to whichever context is current, so this one must be current first.
    SDL_GL_MakeCurrent(window, dev->context_);
    // epoxy reports the version as major*10+minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33 || !dev->Setup()) return nullptr;
    return dev;
}

std::unique_ptr<VCGlDevice> VCGlDevice::CreateHidden(int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // These attributes apply to windows and contexts created after them, so they are set before
    // SDL_CreateWindow and Create.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return nullptr;
    KeepGraphicsDriverLoaded();
    auto dev = Create(w);
    // The window still belongs to this function here, because ownership passes to the device only
    // below.
    if (!dev) {
        SDL_DestroyWindow(w);
        return nullptr;
    }
    dev->ownsWindow_ = true;
    // Overrides the interval of 1 that Setup chose, so presents do not wait for the vertical
    // blank.
    dev->SetSwapInterval(0);
    return dev;
}

// ---------------------------------------------------------------- program cache
// The linked program is kept in the per-user cache folder, so later starts skip the GLSL compiler
// (on Mesa some 20 ms and several megabytes of compiler state). A file made by another driver or
// from other sources, or damaged, is passed over and replaced.

namespace {

// A digest of the driver's names and the shader sources.
uint64_t ProgramCacheKey() {
    VCFnv1a key;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        // glGetString can return null; that field is then hashed as empty text, still closed by
        // its own separator.
        key.AddField(text ? text : "");
    }
    key.AddField(kVertexShader);
    key.AddField(kFragmentShader);
    return key.Value();
}

// The first error the calls since the last check left, clearing them all: each step of the
// program cache reads its own, so none is taken for a later call's failure.
GLenum TakeGlErrors() {
    const GLenum first = glGetError();
    // At most 16 further errors are drained after the first, so the loop is bounded.
    for (int i = 0; first != GL_NO_ERROR && i < 16 && glGetError() != GL_NO_ERROR; ++i) continue;
    return first;
}

// Program binaries came with GL 4.1: a 3.3 driver without the extension does not know them, and
// asking it for their formats is itself an error.
bool CanKeepProgramBinaries() {
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Zero formats means the driver answers the query but offers no binary format, so caching
    // stays off.
    return TakeGlErrors() == GL_NO_ERROR && formats > 0;
}

// A linked program from the cache file, or 0.
GLuint LinkCachedProgram(uint64_t key) {
    const std::optional<ProgramBinary> binary = LoadCachedProgram(key);
    if (!binary) return 0;
    GLuint program = glCreateProgram();
    // The driver judges the bytes and their stored format; a rejected binary shows only as a false
    // link status.
    glProgramBinary(program, binary->format, binary->bytes.data(), GLsizei(binary->bytes.size()));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A refused binary leaves its error behind; the compiler's path follows.
    TakeGlErrors();
    if (ok) return program;
    glDeleteProgram(program);
    return 0;
}

void KeepProgram(GLuint program, uint64_t key) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // Empty or oversized binaries are not stored; any error from the query is cleared so the next
    // step does not see it.
    if (length <= 0 || size_t(length) > kMaxProgramBinary) {
        TakeGlErrors();
        return;
    }
    ProgramBinary binary;
    binary.bytes.resize(size_t(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
    if (TakeGlErrors() != GL_NO_ERROR || written <= 0) return;
    // The driver may write less than it announced, so the vector is trimmed before storing.
    binary.bytes.resize(size_t(written));
    binary.format = format;
    StoreCachedProgram(key, binary);
}

}  // namespace

bool VCGlDevice::BuildProgram() {
    const bool cacheable = CanKeepProgramBinaries();
    // When binaries cannot be kept, the key stays 0 and is never used, so the cache is neither
    // read nor written.
    const uint64_t key = cacheable ? ProgramCacheKey() : 0;
    // On a cache hit the compiler is never touched, glReleaseShaderCompiler included.
    if (cacheable && (program_ = LinkCachedProgram(key)) != 0) {
        programFromCache_ = true;
        return true;
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // The hint must be set before glLinkProgram for glGetProgramBinary to return the binary
    // afterwards.
    if (cacheable) glProgramParameteri(program_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program_);
    // Deletion only flags shaders that are still attached; they are freed with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // The device compiles nothing else: the compiler's state (Mesa keeps megabytes of built-in
    // functions) goes now.
    glReleaseShaderCompiler();
    if (!ok) return false;
    // Only a program that linked is written, under the same key that was just looked up.
    if (cacheable) KeepProgram(program_, key);
    return true;
}

// ---------------------------------------------------------------- set-up

bool VCGlDevice::Setup() {
    if (!BuildProgram()) return false;
    // The program is bound once, since the device has no other.
    glUseProgram(program_);
    mvpLocation_ = glGetUniformLocation(program_, "uMVP");
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

    glGenVertexArrays(1, &vao_);
    // While the VAO is bound, the element buffer binding and the three attribute layouts are
    // recorded in it, so binding vao_ later restores them all.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Both buffers get ring-sized storage without data; the Write methods map ranges of it.
    glBufferData(GL_ARRAY_BUFFER, kRingVertices * sizeof(VS_VERTEX), nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, kRingIndices * sizeof(uint16_t), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The normal fields of VS_VERTEX are skipped, since the shader has no input for them.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(VS_VERTEX), (void*)offsetof(VS_VERTEX, x));
    glEnableVertexAttribArray(1);
    // The colour word holds B, G, R, A in memory order.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(VS_VERTEX), (void*)offsetof(VS_VERTEX, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(VS_VERTEX), (void*)offsetof(VS_VERTEX, u));

    // A sampler bound to unit 0 overrides each texture's own filter and wrap parameters, so
    // SetFilter and SetAddressing change one object.
    glGenSamplers(1, &sampler_);
    glBindSampler(0, sampler_);
    // Without either extension maxAniso_ stays 1, and SetFilter never touches anisotropy.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso_);
    SetFilter(GpuFilter::Linear);
    SetAddressing(false, false);

    // Untextured drawing samples a white texel, so the result is the vertex colour.
    white_ = CreateTexture(1, 1);
    // All four bytes are 0xff, so byte order cannot matter: the texel is opaque white.
    const uint32_t whitePixel = 0xffffffffu;
    UploadTexture(white_, &whitePixel, 1, 1, 4);
    // This puts white_ on unit 0, so drawing before any BindTexture is untextured.
    BindTexture(0);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    SetAdditive(false);
    Identity(world_);
    Identity(view_);
    Identity(proj_);
    SetSwapInterval(1);
    // Any error raised during set-up fails Create, and the destructor then releases whatever was
    // made.
    return glGetError() == GL_NO_ERROR;
}

VCGlDevice::~VCGlDevice() {
    if (context_) {
        // GL names belong to this context, so it is made current before they are deleted.
        SDL_GL_MakeCurrent(window_, context_);
        DeleteSpares(true);
        if (white_) glDeleteTextures(1, &white_);
        if (sampler_) glDeleteSamplers(1, &sampler_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (program_) glDeleteProgram(program_);
        SDL_GL_DeleteContext(context_);
    }
    // Only windows made by CreateHidden are destroyed; a window passed to Create stays the
    // caller's.
    if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
}

namespace {
// Released textures from this many pixels on are kept for a frame to be taken over.
constexpr int64_t kSparePixels = 256 * 256;
constexpr size_t kMaxSpares = 4;
}  // namespace

// Textures are made and filled on a unit of their own, which no draw samples: what BindTexture
// bound on unit 0, and the layers above believe bound, stays bound.
void VCGlDevice::BindForUpload(unsigned tex) {
    // Leaves unit 1 active; each caller switches back to unit 0, so later binds hit the drawing
    // unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex);
}

GpuTexture VCGlDevice::CreateTexture(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // A spare must match exactly: a 512x512 spare serves 512x512 but not 512x513. Its old pixels
    // stay until the caller uploads.
    for (auto it = spares_.begin(); it != spares_.end(); ++it) {
        if (it->size.width != width || it->size.height != height) continue;
        const GLuint tex = it->texture;
        spares_.erase(it);
        // Re-entering the size lets the reused texture become a spare again when it is destroyed.
        sizes_[tex] = {width, height};
        return tex;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    BindForUpload(tex);
    // Only level 0 exists, so the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glActiveTexture(GL_TEXTURE0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &tex);
        return 0;
    }
    sizes_[tex] = {width, height};
    return tex;
}

bool VCGlDevice::UploadTexture(GpuTexture tex, const void* rgba, int width, int height, int pitch) {
    // A pitch below width*4 would overlap rows; exactly width*4 means tightly packed rows.
    if (!tex || !rgba || width <= 0 || height <= 0 || pitch < width * 4) return false;
    BindForUpload(tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // ROW_LENGTH counts whole pixels: width 3 with pitch 16 uploads in one call with ROW_LENGTH 4,
    // while pitch 14 takes one call per row.
    if (pitch % 4 == 0) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Reset so that later uploads read packed rows again.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        const auto* rows = static_cast<const uint8_t*>(rgba);
        for (int y = 0; y < height; ++y)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, rows + size_t(y) * pitch);
    }
    glActiveTexture(GL_TEXTURE0);
    return glGetError() == GL_NO_ERROR;
}

void VCGlDevice::DestroyTexture(GpuTexture tex) {
    // The white texture serves every untextured draw and is never released here.
    if (!tex || tex == white_) return;
    const auto known = sizes_.find(tex);
    if (known != sizes_.end()) {
        const Size size = known->second;
        sizes_.erase(known);
        // Widened before multiplying: 256x256 is 65536 pixels and qualifies; 255x256 is deleted at
        // once.
        if (int64_t(size.width) * size.height >= kSparePixels) {
            if (spares_.size() == kMaxSpares) {
                glDeleteTextures(1, &spares_.front().texture);
                spares_.erase(spares_.begin());
            }
            // With presentsLeft 2 it survives the next Present and is deleted at the one after,
            // unless CreateTexture takes it first.
            spares_.push_back({tex, size, 2});
            return;
        }
    }
    glDeleteTextures(1, &tex);
}

void VCGlDevice::DeleteSpares(bool all) {
    // Survivors are compacted to the front in order, so the oldest stays at front() for
    // DestroyTexture to evict.
    auto kept = spares_.begin();
    for (Spare& spare : spares_) {
        if (all || --spare.presentsLeft <= 0)
            glDeleteTextures(1, &spare.texture);
        else
            *kept++ = spare;
    }
    spares_.erase(kept, spares_.end());
}

// Both buffers are rings two full batches long: a batch is written unsynchronised behind the
// previous ones, and the store is orphaned only when the ring runs out.
bool VCGlDevice::WriteVertices(int first, const VS_VERTEX* v, int count) {
    // The range check keeps every write inside the kMaxVertices reserved for the batch below.
    if (first < 0 || count <= 0 || first + count > kMaxVertices) return false;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (first == 0) {
        vertexBase_ = vertexNext_;
        // The ring holds 16384 vertices: a batch starting at 8000 still fits whole, but one at
        // 9000 would not, so the store is orphaned and the batch starts at 0.
        if (vertexBase_ + kMaxVertices > kRingVertices) {
            glBufferData(GL_ARRAY_BUFFER, kRingVertices * sizeof(VS_VERTEX), nullptr, GL_STREAM_DRAW);
            vertexBase_ = 0;
        }
    }
    // Within one store batches only move forward, so no queued draw reads the range being written;
    // orphaning supplies a new store before the ring wraps.
    void* dst = glMapBufferRange(GL_ARRAY_BUFFER, (vertexBase_ + first) * sizeof(VS_VERTEX), count * sizeof(VS_VERTEX),
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (!dst) return false;
    std::memcpy(dst, v, count * sizeof(VS_VERTEX));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    vertexNext_ = std::max(vertexNext_, vertexBase_ + first + count);
    if (first == 0) vertexNext_ = vertexBase_ + count;
    return true;
}

bool VCGlDevice::WriteIndices(int first, const uint16_t* idx, int count) {
    if (first < 0 || count <= 0 || first + count > kMaxIndices) return false;
    // The element buffer binding is VAO state, so binding vao_ also binds ibo_, and the orphaning
    // and mapping below act on it.
    glBindVertexArray(vao_);
    if (first == 0) {
        indexBase_ = indexNext_;
        if (indexBase_ + kMaxIndices > kRingIndices) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, kRingIndices * sizeof(uint16_t), nullptr, GL_STREAM_DRAW);
            indexBase_ = 0;
        }
    }
    void* dst =
        glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, (indexBase_ + first) * sizeof(uint16_t), count * sizeof(uint16_t),
                         GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (!dst) return false;
    std::memcpy(dst, idx, count * sizeof(uint16_t));
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    if (first == 0)
        indexNext_ = indexBase_ + count;
    else
        indexNext_ = std::max(indexNext_, indexBase_ + first + count);
    return true;
}

void VCGlDevice::SetBlendEnabled(bool on) {
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void VCGlDevice::SetAdditive(bool on) {
    additive_ = on;
    glBlendFunc(GL_SRC_ALPHA, on ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void VCGlDevice::SetFilter(GpuFilter f) {
    filter_ = f;
    const GLint mode = f == GpuFilter::Point ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, mode);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, mode);
    // Otherwise any non-anisotropic filter resets the level to 1, so an earlier Anisotropic does
    // not linger.
    if (maxAniso_ > 1.0f)
        glSamplerParameterf(sampler_, GL_TEXTURE_MAX_ANISOTROPY_EXT, f == GpuFilter::Anisotropic ? maxAniso_ : 1.0f);
}

void VCGlDevice::SetAddressing(bool wrapU, bool wrapV) {
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void VCGlDevice::BindTexture(GpuTexture tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
}

void VCGlDevice::SetTransform(GpuTransform which, const float m[16]) {
    float* dst = which == GpuTransform::World ? world_ : which == GpuTransform::View ? view_ : proj_;
    std::memcpy(dst, m, 16 * sizeof(float));
    // The product is recomputed at the next Draw, so setting all three transforms costs one
    // computation.
    mvpDirty_ = true;
}

void VCGlDevice::Draw(GpuPrimitive prim, int vertexCount, int indexCount, int primitiveCount) {
    if (primitiveCount <= 0) return;
    if (mvpDirty_) {
        float wvp[16];
        // Row vectors multiply on the left, so the order is world, view, projection, then the
        // depth remap.
        Mul(wvp, world_, view_);
        Mul(wvp, wvp, proj_);
        // Depth 0..w of the projection becomes -w..w.
        float depthFix[16];
        Identity(depthFix);
        depthFix[10] = 2.0f;
        depthFix[14] = -1.0f;
        Mul(wvp, wvp, depthFix);
        // Row-major for row vectors is column-major for column vectors: upload as is.
        glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, wvp);
        mvpDirty_ = false;
    }
    const GLenum mode = prim == GpuPrimitive::Points  ? GL_POINTS
                        : prim == GpuPrimitive::Lines ? GL_LINES
                                                      : GL_TRIANGLES;
    // Two triangles need 6 indices or vertices: primitiveCount times the count per primitive.
    const int perPrim = prim == GpuPrimitive::Points ? 1 : prim == GpuPrimitive::Lines ? 2 : 3;
    glBindVertexArray(vao_);
    // vertexBase_ is added to every index, so a batch's indices count from its own first vertex;
    // vertexCount - 1 is the highest index it uses.
    if (indexCount > 0)
        glDrawRangeElementsBaseVertex(mode, 0, vertexCount - 1, primitiveCount * perPrim, GL_UNSIGNED_SHORT,
                                      reinterpret_cast<void*>(uintptr_t(indexBase_) * sizeof(uint16_t)), vertexBase_);
    else
        glDrawArrays(mode, vertexBase_, primitiveCount * perPrim);
}

void VCGlDevice::Prime() {
    SDL_GL_MakeCurrent(window_, context_);
    // Three equal corners: a triangle without area, which the rasteriser drops after set-up.
    const VS_VERTEX corners[3] = {};
    // Starting at 0 opens a new batch, so the priming draw leaves any queued batch's vertices
    // alone.
    if (!WriteVertices(0, corners, 3)) return;
    Draw(GpuPrimitive::Triangles, 3, 0, 1);
    glFlush();
}

bool VCGlDevice::BeginFrame() {
    SDL_GL_MakeCurrent(window_, context_);
    // The viewport follows the drawable size each frame, so a resized window is covered.
    glViewport(0, 0, SurfaceWidth(), SurfaceHeight());
    return true;
}

// 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255.
bool VCGlDevice::Clear(uint32_t argb) {
    glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
                 (argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return glGetError() == GL_NO_ERROR;
}

void VCGlDevice::EndFrame() {}

void VCGlDevice::Present() {
    SDL_GL_SwapWindow(window_);
    glFlush();
    // Spares age one step per present, and a skipped frame ages them too, so large textures are
    // released even while nothing is drawn.
    if (!spares_.empty()) DeleteSpares(false);
}

void VCGlDevice::FrameSkipped() {
    if (!spares_.empty()) DeleteSpares(false);
}

int VCGlDevice::SurfaceWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int VCGlDevice::SurfaceHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void VCGlDevice::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

std::vector<uint8_t> VCGlDevice::ReadPixels(int x, int y, int width, int height) const {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    // GL rows start at the bottom: with a 600-pixel surface, y 10 and height 100 read from GL row
    // 490.
    const int surfaceH = SurfaceHeight();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> tmp(out.size());
    glReadPixels(x, surfaceH - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    // Rows come back bottom first and are reversed, so row 0 of the result is the top.
    for (int row = 0; row < height; ++row)
        std::memcpy(&out[size_t(row) * width * 4], &tmp[size_t(height - 1 - row) * width * 4], size_t(width) * 4);
    return out;
}

void VCGlDevice::Finish() { glFinish(); }

}  // namespace VNT
