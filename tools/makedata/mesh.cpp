/*
 * Vector arithmetic and the Mesh builder. Box, Cylinder, Ring, Quad and Polygon break their shapes
 * into triangles through Triangle, which orders the corners so the face turns toward a given
 * outward direction and stores the face normal from its corners; TriangleLitAs stores a given
 * normal instead. Obj then writes all collected triangles as Wavefront OBJ text. Positions,
 * texture coordinates and normals are printed with five decimals and deduplicated by that text, so
 * equal values share one index and the same mesh always gives the same bytes.
 */
#include "tools/makedata/mesh.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Normalised(Vec3 a) {
    const double len = std::sqrt(Dot(a, a));
    // A zero vector is returned unchanged rather than divided by zero.
    return len > 0 ? a * (1 / len) : a;
}

namespace {

// Two unit vectors that make a right-handed frame (u, v, axis).
void Basis(Vec3 axis, Vec3& u, Vec3& v) {
    // The helper must not lie near the axis, or the cross product would shrink toward zero. For
    // example, axis (0, 1, 0) takes helper (1, 0, 0), giving u = (0, 0, 1) and v = (1, 0, 0); v is
    // unit only if the axis is.
    const Vec3 helper = std::fabs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = Normalised(Cross(helper, axis));
    v = Cross(axis, u);
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", v);
    std::string s = text;
    // Small negatives print as −0.00000; mapping them to 0.00000 lets both signs of zero share one
    // OBJ line.
    if (s == "-0.00000")
        s = "0.00000";
    return s;
}

} // namespace

void Mesh::Triangle(Vec3 a, Uv ta, Vec3 b, Uv tb, Vec3 c, Uv tc) {
    // With corners counter-clockwise seen from outside, (b − a) × (c − a) points outward.
    const Vec3 n = Normalised(Cross(b - a, c - a));
    triangles_.push_back({{{a, ta}, {b, tb}, {c, tc}}, n});
}

void Mesh::Triangle(Vec3 a, Uv ta, Vec3 b, Uv tb, Vec3 c, Uv tc, Vec3 outward) {
    // Only the side of outward matters, not its length or exact direction; b and c are swapped
    // when the corners wind against it.
    if (Dot(Cross(b - a, c - a), outward) < 0)
        Triangle(a, ta, c, tc, b, tb);
    else
        Triangle(a, ta, b, tb, c, tc);
}

void Mesh::TriangleLitAs(Vec3 a, Uv ta, Vec3 b, Uv tb, Vec3 c, Uv tc, Vec3 normal) {
    // The stored normal is the given one, not the geometric one, but the winding is still made to
    // agree with it.
    if (Dot(Cross(b - a, c - a), normal) < 0)
        triangles_.push_back({{{a, ta}, {c, tc}, {b, tb}}, normal});
    else
        triangles_.push_back({{{a, ta}, {b, tb}, {c, tc}}, normal});
}

void Mesh::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // The diagonal a–c splits the quad, with a at UV (0, 0), b at (1, 0), c at (1, 1) and d at (0,
    // 1).
    Triangle(a, {0, 0}, b, {1, 0}, c, {1, 1});
    Triangle(a, {0, 0}, c, {1, 1}, d, {0, 1});
}

void Mesh::Box(Vec3 lo, Vec3 hi) {
    const Vec3 c = (lo + hi) * 0.5;
    const Vec3 h = (hi - lo) * 0.5;
    // One face: its normal n, its picture's up v, and u = v × n to the right.
    const auto face = [&](Vec3 n, Vec3 v) {
        // For the +x face with up (0, 1, 0), u = (0, 0, −1), so the corners run −u−v, +u−v, +u+v,
        // −u+v, counter-clockwise seen from +x.
        const Vec3 u = Cross(v, n);
        const Vec3 centre = c + Vec3{n.x * h.x, n.y * h.y, n.z * h.z};
        // u and v are signed axis vectors, so the absolute dot product picks the half extent along
        // each.
        const double hu = std::fabs(Dot(u, h)), hv = std::fabs(Dot(v, h));
        Quad(centre - u * hu - v * hv, centre + u * hu - v * hv, centre + u * hu + v * hv,
             centre - u * hu + v * hv);
    };
    // Top and bottom have no natural up, so they use −z as the picture's up.
    const Vec3 up{0, 1, 0}, front{0, 0, -1};
    face({1, 0, 0}, up);
    face({-1, 0, 0}, up);
    face({0, 0, 1}, up);
    face({0, 0, -1}, up);
    face({0, 1, 0}, front);
    face({0, -1, 0}, front);
}

void Mesh::Cylinder(Vec3 centre, Vec3 axis, double radius, double halfLength, int segments,
                    bool capLow, bool capHigh) {
    Vec3 u, v;
    Basis(axis, u, v);
    // The first corner lies along v; with an even number of segments the side reaches the full
    // radius along both u and v.
    const auto rim = [&](int i, double t) {
        const double a = 2 * std::numbers::pi * i / segments;
        return centre + axis * t + (u * std::sin(a) + v * std::cos(a)) * radius;
    };
    const auto capUv = [&](int i) {
        const double a = 2 * std::numbers::pi * i / segments;
        return Uv{0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)};
    };
    for (int i = 0; i < segments; ++i) {
        const double u0 = static_cast<double>(i) / segments,
                     u1 = static_cast<double>(i + 1) / segments;
        // Twice the vector from the centre to the segment's mid-edge; only its side matters for
        // the winding.
        const Vec3 out = rim(i, 0) + rim(i + 1, 0) - centre * 2;
        Triangle(rim(i, -halfLength), {u0, 0}, rim(i + 1, -halfLength), {u1, 0},
                 rim(i + 1, halfLength), {u1, 1}, out);
        Triangle(rim(i, -halfLength), {u0, 0}, rim(i + 1, halfLength), {u1, 1}, rim(i, halfLength),
                 {u0, 1}, out);
        // The low cap faces −axis and the high cap +axis, each fanned from its centre.
        if (capLow)
            Triangle(centre - axis * halfLength, {0.5, 0.5}, rim(i, -halfLength), capUv(i),
                     rim(i + 1, -halfLength), capUv(i + 1), axis * -1);
        if (capHigh)
            Triangle(centre + axis * halfLength, {0.5, 0.5}, rim(i, halfLength), capUv(i),
                     rim(i + 1, halfLength), capUv(i + 1), axis);
    }
}

void Mesh::Ring(Vec3 centre, Vec3 axis, double radius, double tube, int segments) {
    Vec3 u, v;
    Basis(axis, u, v);
    // The tube's cross-section is sampled at four angles, so it is a square turned on its corners:
    // outer, top, inner and bottom.
    constexpr int kSides = 4;
    const auto point = [&](int i, int j) {
        const double a = 2 * std::numbers::pi * i / segments;
        const double b = 2 * std::numbers::pi * j / kSides;
        const Vec3 out = u * std::cos(a) + v * std::sin(a);
        return centre + out * (radius + tube * std::cos(b)) + axis * (tube * std::sin(b));
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < kSides; ++j) {
            const double a = 2 * std::numbers::pi * (i + 0.5) / segments;
            const Vec3 core = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
            // From the tube's core circle at mid-segment to the quad's diagonal midpoint, pointing
            // away from the tube's inside.
            const Vec3 out = (point(i, j) + point(i + 1, j + 1)) * 0.5 - core;
            const Uv t0{static_cast<double>(i) / segments, static_cast<double>(j) / kSides};
            const Uv t1{static_cast<double>(i + 1) / segments, static_cast<double>(j + 1) / kSides};
            Triangle(point(i, j), t0, point(i + 1, j), {t1.u, t0.v}, point(i + 1, j + 1), t1, out);
            Triangle(point(i, j), t0, point(i + 1, j + 1), t1, point(i, j + 1), {t0.u, t1.v}, out);
        }
}

void Mesh::Polygon(const std::vector<Vec3>& corners, Vec3 normal) {
    Vec3 u, v;
    // Corners are projected onto a basis square to the normal, and UVs are normalised by the
    // projected bounds so the polygon spans the whole picture.
    Basis(Normalised(normal), u, v);
    double u0 = 1e9, u1 = -1e9, v0 = 1e9, v1 = -1e9;
    for (const Vec3& p : corners) {
        u0 = std::min(u0, Dot(p, u));
        u1 = std::max(u1, Dot(p, u));
        v0 = std::min(v0, Dot(p, v));
        v1 = std::max(v1, Dot(p, v));
    }
    const auto uv = [&](Vec3 p) {
        return Uv{(Dot(p, u) - u0) / (u1 - u0), (Dot(p, v) - v0) / (v1 - v0)};
    };
    // A fan from corner 0, which needs a convex polygon: four corners give (0, 1, 2) and (0, 2,
    // 3), and fewer than three give nothing.
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        Triangle(corners[0], uv(corners[0]), corners[i], uv(corners[i]), corners[i + 1],
                 uv(corners[i + 1]), normal);
}

std::string Mesh::Obj(const std::string& name) const {
    std::map<std::string, int> positions, coords, normals;
    std::string vLines, vtLines, vnLines, fLines;
    const auto index = [](std::map<std::string, int>& seen, std::string& lines,
                          const std::string& prefix, const std::string& text) {
        // OBJ indices start at 1, so a new text gets the current count plus one, and a repeated
        // text returns its first index.
        const auto [it, added] = seen.emplace(text, static_cast<int>(seen.size()) + 1);
        if (added)
            lines += prefix + text + "\n";
        return it->second;
    };
    for (const Face& f : triangles_) {
        fLines += "f";
        // One normal index is shared by all three corners of a face.
        const int n =
            index(normals, vnLines, "vn ",
                  Number(f.normal.x) + " " + Number(f.normal.y) + " " + Number(f.normal.z));
        for (const Corner& c : f.c) {
            const int p = index(positions, vLines, "v ",
                                Number(c.p.x) + " " + Number(c.p.y) + " " + Number(c.p.z));
            const int t = index(coords, vtLines, "vt ", Number(c.t.u) + " " + Number(c.t.v));
            fLines += " " + std::to_string(p) + "/" + std::to_string(t) + "/" + std::to_string(n);
        }
        fLines += "\n";
    }
    // A header line with the triangle count and the object name, then all v lines, then vt, vn and
    // f, so every index is defined before a face uses it.
    return "# " + name + ": " + std::to_string(triangles_.size()) + " triangles\no " + name + "\n" +
           vLines + vtLines + vnLines + fLines;
}
