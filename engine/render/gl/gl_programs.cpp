/*
 * Turns the GLSL ES 3.00 sources below into linked GL programs and looks up their uniform
 * locations by name. Each builder hands a vertex and fragment source to Link, which compiles both
 * through Compile; a failure at either stage comes back as id 0 with the message in error, and the
 * builder returns false. A GL context must be current on the calling thread. Attribute slots are
 * fixed in the sources, so the vertex arrays have to use the same numbers.
 */
#include "engine/render/gl/gl_programs.h"

#include <vector>

namespace engine::gl {

namespace {

// The model matrix arrives as four columns in slots 3 to 6 and the tint in slot 7, matching
// MeshAttrib. Scale (2, 1, 1) gives the cofactor diagonal (1, 2, 2), so normal (1, 1, 0) becomes
// (1, 2, 0), still square to the stretched surface. Its length is left alone because the fragment
// stage normalizes.
const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix is the inverse transpose up to the determinant, so it
    // keeps normals right under squashed scales at the cost of three crosses;
    // the determinant's sign turns them back out for mirrored instances.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vNormal = cofactor * aNormal * sign(dot(c0, cross(c1, c2)));
    vColor = aColor * aTint;
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
)";

// uToLight must be unit length, as it goes into the dot product unscaled. Ambient light is
// weighted 1.0 facing up, 0.8 sideways and 0.6 down. With a fog range of 90 to 260, a point 175
// away is half fogged; the range test also avoids dividing by zero. SceneRenderer::LightFactor
// repeats this lighting on the CPU, so change both together.
const char* kMeshFs = R"(#version 300 es
precision highp float;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // Faces turned to the ground get less of the sky's light.
    vec3 ambient = uAmbient * mix(0.6, 1.0, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uLightColor * diffuse);
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, uFogColor.rgb, f * uFogColor.a);
    }
    oColor = vec4(c, vColor.a);
}
)";

// Vertex ids 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), so the draw must be three vertices
// starting at 0. The visible part spans vHeight 0 to 1. Depth 1 places the sky on the far plane.
const char* kSkyVs = R"(#version 300 es
out float vHeight;
void main() {
    // One triangle covering the screen, no vertex buffer needed.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// uBand holds the gradient's lower and upper ends in normalised device y, which is why vHeight is
// rescaled first. SceneRenderer::SkyColorAt uses the same curve and must follow changes here.
const char* kSkyFs = R"(#version 300 es
precision mediump float;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uBand;
in float vHeight;
out vec4 oColor;
void main() {
    // Haze from the horizon down, so the fogged ground's far edge meets the sky
    // without a seam, however tall the screen.
    float t = clamp((vHeight * 2.0 - 1.0 - uBand.x) / max(uBand.y - uBand.x, 1e-3), 0.0, 1.0);
    oColor = mix(uBottom, uTop, t * t * (3.0 - 2.0 * t));
}
)";

// gl_VertexID indexes the corner table, so each quad needs ids 0 to 3. Corners are halved and
// scaled by the size: an unrotated (2, 4) quad reaches 1 sideways and 2 up. vLocal stays
// unrotated, since the fragment stage needs only its length.
const char* kBillboardVs = R"(#version 300 es
layout(location = 0) in vec4 aPositionRotation;
layout(location = 1) in vec4 aSizeSoftFacing;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vLocal;
out vec4 vColor;
out float vSoftness;
const vec2 kCorners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main() {
    vec2 c = kCorners[gl_VertexID];
    float s = sin(aPositionRotation.w), k = cos(aPositionRotation.w);
    vec2 r = vec2(c.x * k - c.y * s, c.x * s + c.y * k) * 0.5 * aSizeSoftFacing.xy;
    bool ground = aSizeSoftFacing.w > 0.5;
    vec3 right = ground ? vec3(1.0, 0.0, 0.0) : uCamRight;
    vec3 up = ground ? vec3(0.0, 0.0, 1.0) : uCamUp;
    vec3 world = aPositionRotation.xyz + right * r.x + up * r.y;
    vLocal = c;
    vColor = aColor;
    vSoftness = aSizeSoftFacing.z;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Draws a disc: the radius is 1 at the middle of each side, and the corners beyond it fade to
// nothing. Softness 0.6 keeps full alpha out to 0.4. At softness 0 the fade is still about a pixel
// wide, which smooths the rim and keeps smoothstep's two edges apart, as equal edges are
// undefined.
const char* kBillboardFs = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
in float vSoftness;
out vec4 oColor;
void main() {
    float r = length(vLocal);
    float edge = max(fwidth(r), 0.001);
    float inner = clamp(1.0 - vSoftness, 0.0, 1.0);
    float a = vColor.a * (1.0 - smoothstep(min(inner, 1.0 - edge), 1.0, r));
    if (a < 0.004) discard;
    oColor = vec4(vColor.rgb, a);
}
)";

const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Both atlas modes read only the red channel and take their colour from the vertex. In mode 2 the
// outline lies at 0.5 and the blend follows the screen scale: a change of 0.1 per pixel gives a
// ramp from 0.425 to 0.575.
const char* kUiFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform int uMode;  // 0 RGBA image, 1 coverage atlas, 2 distance-field atlas
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uMode == 0) {
        oColor = t * vColor;
        return;
    }
    float a = t.r;
    if (uMode == 2) {
        float w = max(fwidth(a) * 0.75, 0.001);
        a = smoothstep(0.5 - w, 0.5 + w, a);
    }
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

GLuint Compile(GLenum type, const char* source, const char* name, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminator and is 0 without a log; one zeroed char at
        // least keeps log.data() a valid string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const char* name, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it, so it lives until the program goes and the
    // program id is all that is left to own.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string(name) + " program does not link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

bool BuildMeshProgram(MeshProgram& p, std::string& error) {
    p.id = Link(kMeshVs, kMeshFs, "mesh", error);
    if (!p.id) return false;
    // A uniform the driver dropped as unused yields -1, which glUniform calls ignore silently.
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.toLight = glGetUniformLocation(p.id, "uToLight");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.cameraPos = glGetUniformLocation(p.id, "uCameraPos");
    p.fogColor = glGetUniformLocation(p.id, "uFogColor");
    p.fogRange = glGetUniformLocation(p.id, "uFogRange");
    return true;
}

bool BuildSkyProgram(SkyProgram& p, std::string& error) {
    p.id = Link(kSkyVs, kSkyFs, "sky", error);
    if (!p.id) return false;
    p.top = glGetUniformLocation(p.id, "uTop");
    p.bottom = glGetUniformLocation(p.id, "uBottom");
    p.band = glGetUniformLocation(p.id, "uBand");
    return true;
}

bool BuildBillboardProgram(BillboardProgram& p, std::string& error) {
    p.id = Link(kBillboardVs, kBillboardFs, "billboard", error);
    if (!p.id) return false;
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.camRight = glGetUniformLocation(p.id, "uCamRight");
    p.camUp = glGetUniformLocation(p.id, "uCamUp");
    return true;
}

bool BuildUiProgram(UiProgram& p, std::string& error) {
    p.id = Link(kUiVs, kUiFs, "ui", error);
    if (!p.id) return false;
    // Linking sets uniforms to zero, so until told otherwise the program samples texture unit 0 in
    // image mode.
    p.projection = glGetUniformLocation(p.id, "uProjection");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    p.mode = glGetUniformLocation(p.id, "uMode");
    return true;
}

}  // namespace engine::gl
