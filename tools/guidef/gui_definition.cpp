// The interface definition writer's parser and file builder.
#include "tools/guidef/gui_definition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/memory_stream.h"
#include "tools/sourcetext/source_text.h"

namespace {

bool Number(const CSourceToken& token, int32_t low, int32_t high, int32_t* value, std::string* why) {
  if (!ParseSourceNumber(token, value) || *value < low || *value > high) {
    *why = "bad number \"" + token.text + "\"";
    return false;
  }
  return true;
}

bool Float(const CSourceToken& token, float* value, std::string* why) {
  char* end = nullptr;
  *value = std::strtof(token.text.c_str(), &end);
  if (token.text.empty() || *end) {
    *why = "bad scale \"" + token.text + "\"";
    return false;
  }
  return true;
}

bool Count(const std::vector<CSourceToken>& words, size_t low, size_t high, std::string* why) {
  if (words.size() >= low && words.size() <= high) return true;
  *why = "\"" + words[0].text + "\" takes " + std::to_string(low - 1) +
         (high > low ? " to " + std::to_string(high - 1) : "") + " values";
  return false;
}

class CGuiDefReader {
 public:
  explicit CGuiDefReader(CGuiDefinition* definition) : m_def(definition) {}

  bool ReadLine(std::vector<CSourceToken>& words, std::string* why) {
    const std::string& what = words[0].text;
    if (what == "design") return Design(words, why);
    if (what == "texture" || what == "sound") return Name(words, why);
    if (what == "font") return Font(words, why);
    if (what == "skin") return Skin(words, why);
    if (what == "part") return Part(words, why);
    if (what == "chunk") return Chunk(words, why);
    if (what == "piece") return Piece(words, why);
    if (what == "frame") return Frame(words, why);
    *why = "unknown statement \"" + what + "\"";
    return false;
  }

  bool Finish(std::string* why) {
    if (m_def->designWidth > 0) return true;
    *why = "no design size";
    return false;
  }

 private:
  bool Design(const std::vector<CSourceToken>& w, std::string* why) {
    if (w.size() != 3 && w.size() != 5) return *why = "design takes 2 or 4 values", false;
    int32_t width = 0, height = 0;
    if (!Number(w[1], 1, 32767, &width, why) || !Number(w[2], 1, 32767, &height, why)) return false;
    m_def->designWidth = static_cast<int16_t>(width);
    m_def->designHeight = static_cast<int16_t>(height);
    return w.size() == 3 || (Float(w[3], &m_def->scaleX, why) && Float(w[4], &m_def->scaleY, why));
  }
  bool Name(const std::vector<CSourceToken>& w, std::string* why) {
    if (!Count(w, 2, 2, why)) return false;
    if (w[1].text.empty() || w[1].text.size() > 255) return *why = "a name of 1 to 255 bytes", false;
    (w[0].text == "texture" ? m_def->textures : m_def->sounds).push_back(w[1].text);
    return true;
  }
  bool Font(const std::vector<CSourceToken>& w, std::string* why) {
    if (!Count(w, 9, 9, why)) return false;
    if (w[1].text.size() > 254) return *why = "a face of at most 254 bytes", false;
    int32_t v[7];
    const int32_t low[7] = {-32768, -32768, 0, -128, -128, INT32_MIN, INT32_MIN};
    const int32_t high[7] = {32767, 32767, 255, 127, 127, INT32_MAX, INT32_MAX};
    for (int i = 0; i < 7; ++i)
      if (!Number(w[2 + i], low[i], high[i], &v[i], why)) return false;
    m_def->fonts.push_back({w[1].text, static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                            static_cast<uint8_t>(v[2]), static_cast<int8_t>(v[3]), static_cast<int8_t>(v[4]),
                            static_cast<uint32_t>(v[5]), static_cast<uint32_t>(v[6])});
    return true;
  }
  bool Skin(const std::vector<CSourceToken>& w, std::string* why) {
    int32_t index = 0, flags = 0;
    if (!Count(w, 2, 3, why) || !Number(w[1], 0, 254, &index, why)) return false;
    if (w.size() == 3 && !Number(w[2], INT32_MIN, INT32_MAX, &flags, why)) return false;
    m_def->skins.push_back({static_cast<uint8_t>(index), static_cast<uint32_t>(flags), {}});
    return true;
  }
  bool Part(const std::vector<CSourceToken>& w, std::string* why) {
    if (m_def->skins.empty()) return *why = "a part outside a skin", false;
    if (w.size() != 2 && w.size() != 4) return *why = "part takes a key, or a key, a font and a sound", false;
    int32_t key = 0;
    if (!Number(w[1], 0, 32767, &key, why)) return false;
    CGuiDefPart part;
    part.key = static_cast<int16_t>(key);
    for (size_t i = 2; i < w.size(); ++i) {
      int32_t word = 0;
      if (!Number(w[i], INT32_MIN, INT32_MAX, &word, why)) return false;
      part.data.push_back(static_cast<uint32_t>(word));
    }
    m_def->skins.back().parts.push_back(part);
    return true;
  }
  bool Chunk(const std::vector<CSourceToken>& w, std::string* why) {
    CGuiDefPart* part = CurrentPart(why);
    if (!part) return false;
    if (part->data.size() < 2) return *why = "a chunk in a part without font and sound", false;
    int32_t id = 0;
    if (!Count(w, 2, 200, why) || !Number(w[1], 0, 0xFFFE, &id, why)) return false;
    part->data.push_back(static_cast<uint32_t>(id) << 16 | static_cast<uint32_t>(w.size() - 2));
    for (size_t i = 2; i < w.size(); ++i) {
      int32_t word = 0;
      if (!Number(w[i], INT32_MIN, INT32_MAX, &word, why)) return false;
      part->data.push_back(static_cast<uint32_t>(word));
    }
    if (part->data.size() > 255) return *why = "more than 255 data words", false;
    return true;
  }
  // The part and the statement's six numbers: the first within 0..firstHigh, the rest within low..32767.
  CGuiDefPart* SixNumbers(const std::vector<CSourceToken>& w, int32_t firstHigh, int32_t low, int32_t* v,
                          std::string* why) {
    CGuiDefPart* part = CurrentPart(why);
    if (!part || !Count(w, 7, 7, why) || !Number(w[1], 0, firstHigh, &v[0], why)) return nullptr;
    for (int i = 1; i < 6; ++i)
      if (!Number(w[1 + i], low, 32767, &v[i], why)) return nullptr;
    return part;
  }
  bool Piece(const std::vector<CSourceToken>& w, std::string* why) {
    int32_t v[6];
    CGuiDefPart* part = SixNumbers(w, 8, -32768, v, why);
    if (!part) return false;
    part->pieces[v[0]] = {static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]),
                          static_cast<int16_t>(v[4]), static_cast<int16_t>(v[5])};
    return true;
  }
  // The nine pieces of a box in the texture whose edges and corners are EDGE texels wide; the
  // centre piece cut INSET texels inside the box's centre (so that filtering at the edges of
  // repeated copies reads the centre's own texels).
  bool Frame(const std::vector<CSourceToken>& w, std::string* why) {
    if (w.size() > 8) return *why = "frame takes 6 or 7 values", false;
    int32_t inset = 0;
    if (w.size() == 8 && !Number(w[7], 0, 32767, &inset, why)) return false;
    const std::vector<CSourceToken> box(w.begin(), w.begin() + std::min<size_t>(w.size(), 7));
    int32_t v[6];
    CGuiDefPart* part = SixNumbers(box, 0x7FFF, 0, v, why);
    if (!part) return false;
    const int32_t left = v[1], top = v[2], right = v[3], bottom = v[4], edge = v[5];
    if (right - left <= 2 * (edge + inset) || bottom - top <= 2 * (edge + inset))
      return *why = "the edges leave no centre", false;
    const int32_t xs[4] = {left, left + edge, right - edge, right};
    const int32_t ys[4] = {top, top + edge, bottom - edge, bottom};
    // Column and row (0 start edge, 1 middle, 2 end edge) of each piece in the part's order.
    const int cells[9][2] = {{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}, {0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (int i = 0; i < 9; ++i) {
      const int cx = cells[i][0], cy = cells[i][1];
      const bool empty = xs[cx] == xs[cx + 1] || ys[cy] == ys[cy + 1];
      part->pieces[i] = {static_cast<int16_t>(empty ? -1 : v[0]), static_cast<int16_t>(xs[cx]),
                         static_cast<int16_t>(ys[cy]), static_cast<int16_t>(xs[cx + 1]),
                         static_cast<int16_t>(ys[cy + 1])};
    }
    CGuiDefPiece& centre = part->pieces[0];
    centre = {centre.attribute, static_cast<int16_t>(centre.left + inset), static_cast<int16_t>(centre.top + inset),
              static_cast<int16_t>(centre.right - inset), static_cast<int16_t>(centre.bottom - inset)};
    return true;
  }
  CGuiDefPart* CurrentPart(std::string* why) {
    if (m_def->skins.empty() || m_def->skins.back().parts.empty()) {
      *why = "no part to add to";
      return nullptr;
    }
    return &m_def->skins.back().parts.back();
  }

  CGuiDefinition* m_def;
};

void Put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
}
void PutFloat(std::string& b, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  Put32(b, v);
}
void PutNames(std::string& b, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    b += static_cast<char>(name.size());
    b += name;
  }
  b += '\0';
}

}  // namespace

bool ParseGuiDefinition(std::string_view text, CGuiDefinition* definition, std::string* error) {
  CGuiDefReader reader(definition);
  return ReadSourceText(text, reader, error);
}

std::string BuildGuiDefinitionFile(const CGuiDefinition& d) {
  std::string body;
  Put16(body, static_cast<uint16_t>(d.designWidth));
  Put16(body, static_cast<uint16_t>(d.designHeight));
  PutFloat(body, d.scaleX);
  PutFloat(body, d.scaleY);
  PutNames(body, d.textures);
  PutNames(body, d.sounds);
  for (const CGuiDefFont& f : d.fonts) {
    body += static_cast<char>(f.face.size());
    body += f.face;
    Put16(body, static_cast<uint16_t>(f.height));
    Put16(body, static_cast<uint16_t>(f.weight));
    body += static_cast<char>(f.italic);
    body += static_cast<char>(f.shadowX);
    body += static_cast<char>(f.shadowY);
    Put32(body, f.faceColour);
    Put32(body, f.shadowColour);
  }
  body += '\xFF';
  for (const CGuiDefSkin& s : d.skins) {
    body += static_cast<char>(s.index);
    Put32(body, s.flags);
    for (const CGuiDefPart& p : s.parts) {
      Put16(body, static_cast<uint16_t>(p.key));
      body += static_cast<char>(p.data.size());
      for (uint32_t word : p.data) Put32(body, word);
      for (const CGuiDefPiece& piece : p.pieces) {
        for (int16_t v : {piece.attribute, piece.left, piece.top, piece.right, piece.bottom})
          Put16(body, static_cast<uint16_t>(v));
      }
    }
    Put16(body, 0xFFFF);  // a negative key ends the skin
  }
  body += '\xFF';

  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream out;
  out.Open(&block, &count, eStreamWrite);
  out.WriteFileHeader(nullptr, nullptr, kGuiDefinitionKind, 0)
      .Write(body.data(), static_cast<int32_t>(body.size()));
  out.Close();
  std::string bytes(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
  free(block);
  return bytes;
}
