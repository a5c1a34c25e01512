/*
 * Checks a box mesh's winding, normals, bounds and index range, and that a Mesh::Writer leaves the
 * same four arrays as AddVertex and AddQuad. Meshes are plain values here, so a copy serves as the
 * second operand of Append or as the twin to compare with.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

TEST(Mesh, BoxesFaceOutwardAndAppendKeepsIndicesInRange) {
    Mesh mesh;
    mesh.AddBox({1, 2, 3}, Quaternion::Euler(0, 30, 0), {2, 4, 6}, {});
    Mesh two = mesh;
    two.Append(mesh);
    ASSERT_TRUE(two.IsValid());
    // A box has 6 faces of 2 triangles, so 12 for each copy.
    EXPECT_EQ(two.triangleCount(), 24);
    for (std::size_t t = 0; t < two.triangles.size(); t += 3) {
        const Vector3 a = two.vertices[two.triangles[t]], b = two.vertices[two.triangles[t + 1]],
                      c = two.vertices[two.triangles[t + 2]];
        // From the box's centre to the triangle's centroid; a box is convex, so this points out
        // through the face whatever the rotation.
        const Vector3 outward = (a + b + c) / 3.0f - Vector3{1, 2, 3};
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), outward), 0);  // front faces out
        EXPECT_GT(Vector3::Dot(two.normals[two.triangles[t]], outward), 0);
    }
    const Mesh::Bounds box = two.bounds();
    // The turn is about y only, so the height of 4 around y = 2 spans 0 to 4.
    EXPECT_NEAR(box.center().y, 2, 1e-4f);
    EXPECT_NEAR(box.extents().y, 2, 1e-4f);
    EXPECT_EQ(Mesh().bounds().extents(), Vector3::zero());

    // An index equal to the vertex count is the first one out of range.
    two.triangles.push_back(static_cast<int>(two.vertices.size()));
    EXPECT_FALSE(two.IsValid());
}

// A writer appends after what a mesh holds, as AddVertex and AddQuad would, even when its
// arrays are out of step.
TEST(Mesh, WriterAppendsAsAddVertexAndAddQuadDo) {
    Mesh added, written;
    added.AddBox({0, 1, 0}, Quaternion::identity(), {1, 1, 1}, {});
    written = added;
    for (Mesh* mesh : {&added, &written}) mesh->normals.push_back(Vector3::up());  // one too many
    const Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const Mesh::Rgba red{1, 0, 0, 1};
    int first = added.AddVertex(corners[0], Vector3::up(), red);
    for (int k = 1; k < 4; ++k) added.AddVertex(corners[k], Vector3::up(), red);
    added.AddQuad(first, first + 1, first + 2, first + 3);
    // The sizes match the four Vertex calls and one Quad call below.
    Mesh::Writer writer(written, 4, 1);
    first = writer.Vertex(corners[0], Vector3::up(), red);
    for (int k = 1; k < 4; ++k) writer.Vertex(corners[k], Vector3::up(), red);
    writer.Quad(first, first + 1, first + 2, first + 3);
    EXPECT_EQ(written.vertices, added.vertices);
    EXPECT_EQ(written.normals, added.normals);
    EXPECT_EQ(written.colors, added.colors);
    EXPECT_EQ(written.triangles, added.triangles);
}
