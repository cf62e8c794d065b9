// Writes mesh text (.aod) files for tests, benchmarks and the mesh tools: lists, blocks and a
// grid of quads that shares its vertices.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vt_test {

// "Keyword n", "{", one "Item row" line per row, "}".
inline std::string MeshTextList(const std::string& keyword, const std::string& item,
                                const std::vector<std::string>& rows) {
  std::string text = keyword + " " + std::to_string(rows.size()) + "\n{\n";
  for (const std::string& row : rows) text += item + " " + row + "\n";
  return text + "}\n";
}

// A whole file: the materials named T0.tex, T1.tex, ..., then the root Object block around `body`.
inline std::string MeshTextFile(int materials, const std::string& body, const std::string& globals = "") {
  std::vector<std::string> names;
  for (int i = 0; i < materials; ++i) names.push_back("T" + std::to_string(i) + ".tex");
  return globals + MeshTextList("Materials", "Texture", names) + "Object\n{\n" + body + "}\n";
}

// A flat grid of columns x rows unit quads at z = 0, two faces each, one material, one normal,
// texture coordinates along the grid: (columns + 1) x (rows + 1) vertices.
inline std::string GridMeshText(int columns, int rows) {
  std::vector<std::string> positions, uvs, faces;
  char line[128];
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      snprintf(line, sizeof line, "%d,%d,0", c, r);
      positions.push_back(line);
      snprintf(line, sizeof line, "%g,%g", static_cast<double>(c) / columns, static_cast<double>(r) / rows);
      uvs.push_back(line);
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      int a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
      snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,0,0,0,0", a, b, e, a, b, e);
      faces.push_back(line);
      snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,0,0,0,0", a, e, d, a, e, d);
      faces.push_back(line);
    }
  return MeshTextFile(1, MeshTextList("VertexList", "Vertex", positions) + MeshTextList("UVVertexList", "UVVertex", uvs) +
                             MeshTextList("NormalList", "Normal", {"0,0,1"}) + MeshTextList("FaceList", "Face", faces));
}

}  // namespace vt_test
