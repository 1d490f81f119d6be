#pragma once

#include <string>
#include <vector>

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double s);
Vec3 Cross(Vec3 a, Vec3 b);
double Dot(Vec3 a, Vec3 b);
Vec3 Normalised(Vec3 a);

struct Uv {
    double u = 0, v = 0;
};

// A triangle mesh built from simple solids, written as a Wavefront OBJ file. Faces wind
// counter-clockwise seen from outside; every vertex has a texture coordinate (OBJ convention:
// (0, 0) is the picture's bottom left) and the face's normal (or the one it is lit as).
class Mesh {
public:
    // A triangle; when `outward` is given, the winding is chosen so its normal points that way.
    void Triangle(Vec3 a, Uv ta, Vec3 b, Uv tb, Vec3 c, Uv tc);
    void Triangle(Vec3 a, Uv ta, Vec3 b, Uv tb, Vec3 c, Uv tc, Vec3 outward);
    // A triangle wound to face `normal` (a unit vector) and lit as if it lay square to it,
    // whatever its own slope.
    void TriangleLitAs(Vec3 a, Uv ta, Vec3 b, Uv tb, Vec3 c, Uv tc, Vec3 normal);
    // A quad a-b-c-d, counter-clockwise seen from outside, textured with the whole picture.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    // An axis-aligned box; each face shows the whole picture upright.
    void Box(Vec3 low, Vec3 high);
    // A cylinder around `axis` (a unit vector) through `centre`, with optional end caps; the
    // picture wraps once around its side.
    void Cylinder(Vec3 centre, Vec3 axis, double radius, double halfLength, int segments,
                  bool capLow, bool capHigh);
    // A ring around `axis` in the plane through `centre`: a tube of `tube` radius.
    void Ring(Vec3 centre, Vec3 axis, double radius, double tube, int segments);
    // A flat polygon (convex, corners in order) facing `normal`, textured by its extent.
    void Polygon(const std::vector<Vec3>& corners, Vec3 normal);

    size_t TriangleCount() const { return triangles_.size(); }
    std::string Obj(const std::string& name) const;

private:
    struct Corner {
        Vec3 p;
        Uv t;
    };
    struct Face {
        Corner c[3];
        Vec3 normal;
    };
    std::vector<Face> triangles_;
};
