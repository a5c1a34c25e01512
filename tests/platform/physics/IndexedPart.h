#pragma once

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

// A Bullet mesh part over packed xyz floats and index triples the caller keeps alive.
inline btIndexedMesh IndexedPart(const btScalar* points, int vertices, const int* indices, int triangles) {
    btIndexedMesh part;
    part.m_numTriangles = triangles;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices);
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = vertices;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(points);
    part.m_vertexStride = 3 * sizeof(btScalar);
    return part;
}
