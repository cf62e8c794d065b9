// Loading, linking, sharing, saving and querying compiled script programs.
#include "script/script_program.h"

#include <cstring>

#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/stream.h"
#include "core/text_map.h"
#include "core/vfs_file.h"
#include "script/script_program_cache.h"
#include "world/class_ids.h"
#include "world/class_registry.h"

// Turns stored script programs into callable machine code and shares one loaded copy per identity.
// Loading by path or identity asks the cache first and otherwise reads, checks and links the file;
// loading from a saved game does the same from the stream and restores the reference count too.
// Linking sets an unpatched copy of the tables aside for saving, moves the code into its own
// memory block and turns offsets into addresses. After that the entry queries hand out addresses
// to call, and the choice queries read descriptors in the data against a frame the caller
// supplies.
static_assert(sizeof(void*) == 4, "linked entries and patched addresses are 32-bit words");

namespace {

// Copies bytes instead of casting the pointer, because a patch site in the code can start at any
// byte.
uint32_t LoadDword(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

void StoreDword(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void* EntryAt(const CGrowableArray<uint32_t>& table, int32_t n) {
  if (n < 0 || n >= table.GetSize()) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(table[n]));
}

}  // namespace

// Also runs for programs that were refused while loading and never entered the cache.
CScriptProgram::~CScriptProgram() { GetScriptProgramCache().Remove(m_identity, this); }

uint32_t CScriptProgram::GetClassId() const { return kClassIdScriptProgram; }

pal::Guid ResolveScriptIdentity(const char* path) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  // A null path, an unknown file and a file without an identity all end in the default identity.
  if (files && path && files->Lookup(path, &location, nullptr) && location.HasIdentity()) {
    return location.identity->GetIdentity();
  }
  return pal::Guid();
}

CScriptProgram* CScriptProgram::LoadFromFile(const char* path) {
  return LoadByIdentity(ResolveScriptIdentity(path));
}

CScriptProgram* CScriptProgram::LoadByIdentity(const pal::Guid& identity) {
  if (CScriptProgram* cached = GetScriptProgramCache().Find(identity)) {
    cached->AddRef();
    return cached;
  }
  CScriptProgram* program = OpenAndRead(identity);
  if (!program) return nullptr;
  // Has to be set before Cache, which files the program under it.
  program->m_identity = identity;
  program->Cache();
  return program;
}

CScriptProgram* CScriptProgram::OpenAndRead(const pal::Guid& identity) {
  CFileSystem* files = GetFileSystem();
  CNarrowStr name = files ? files->NameFromIdentity(identity) : CNarrowStr();
  CVfsFile file;
  if (!file.OpenByIdentity(identity, eStreamRead) || file.GetError() != eStreamOk) {
    // An identity with no known name fails silently, as there is no file to report.
    if (!name.IsEmpty()) ReportRefusedFile(name.c_str(), "cannot be opened");
    return nullptr;
  }
  CScriptProgram* program = new CScriptProgram;
  const char* fault = nullptr;
  if (!program->ReadImage(file)) {
    // ReadImage gives the same 0 for a wrong header and a damaged table, so the header is read
    // again from a fresh open to pick the message.
    fault = CheckScriptHeader(identity) ? "a table runs past the end of the file or beyond any sane size"
                                        : "not a script program of this version";
  } else if (!program->CheckImage(GetNativeTable().GetSize(), &fault) ||
             !program->LinkImage(GetNativeTable())) {
    // CheckImage names its own fault, so none at this point means that the check passed and
    // LinkImage failed. LinkImage repeats the same check, which leaves only its memory steps as
    // the cause.
    if (!fault) fault = "its code memory cannot be mapped";
  }
  if (fault) {
    ReportRefusedFile(name.c_str(), fault);
    delete program;
    return nullptr;
  }
  return program;
}

int32_t CScriptProgram::Release() {
  if (--m_refCount != 0) return m_refCount;
  delete this;  // the destructor takes the program's own cache entry out
  return 0;
}

void CScriptProgram::Cache() { GetScriptProgramCache().Enter(m_identity, this); }

int CScriptProgram::LinkImage(const CGrowableArray<NativeCallback>& natives) {
  // The patching steps below write at offsets from the tables without testing them, so nothing may
  // be touched until this check passes.
  if (!CheckImage(natives.GetSize())) return 0;
  // Must precede all patching: Save writes this copy, and addresses of this run would mean nothing
  // in the next.
  m_unrelocated.CopyImage(*this);
  uint32_t size = static_cast<uint32_t>(code.GetSize());
  if (size > 0) {
    if (!m_codeMemory.Allocate(size)) return 0;
    std::memcpy(m_codeMemory.Data(), code.GetData(), size);
  }
  code.SetSize(0, -1, 1);  // from here on the executable block is the code
  LinkNatives(natives);
  RelocateData();
  RelocateFunctions();
  RelocateEvents();
  RelocateStates();
  // Comes last, when every patch has been written to the block. A program without code has no
  // block to change and counts as linked.
  return size == 0 || m_codeMemory.MakeExecutable() ? 1 : 0;
}

void CScriptProgram::LinkNatives(const CGrowableArray<NativeCallback>& natives) {
  for (int32_t i = 0; i < links.GetSize(); ++i) {
    uint8_t* site = CodeAt(links[i].offset);
    // A call's displacement counts from the end of its 4 bytes. With the site at 0x1010 and the
    // native at 0x3000 the stored value is 0x3000 - 0x1014 = 0x1FEC; a native at a lower address
    // works too, because the subtraction wraps.
    StoreDword(site, Address(natives[links[i].native]) - (Address(site) + 4));
  }
}

void CScriptProgram::RelocateData() {
  uint32_t base = Address(data.GetData());
  for (int32_t i = 0; i < relocations.GetSize(); ++i) {
    uint8_t* site = CodeAt(relocations[i]);
    // The dword in the code already holds an offset into the data, so the base is added to it:
    // 0x20 with the data at 0x500000 becomes 0x500020. The data table must not grow or move
    // afterwards, as the code now holds its address.
    StoreDword(site, LoadDword(site) + base);
  }
}

void CScriptProgram::RelocateFunctions() {
  uint32_t base = Address(GetCodeBase());
  for (int32_t i = 0; i < functions.GetSize(); ++i) {
    // An entry of 0 must stay 0 to go on meaning absent. The descriptor next to it remains an
    // offset into the data.
    if (functions[i].entry != 0) functions[i].entry += base;
  }
}

void CScriptProgram::RelocateEvents() {
  uint32_t base = Address(GetCodeBase());
  for (int32_t i = 0; i < events.GetSize(); ++i) {
    if (events[i] != 0) events[i] += base;
  }
}

void CScriptProgram::RelocateStates() {
  uint32_t base = Address(GetCodeBase());
  for (int32_t i = 0; i < states.GetSize(); ++i) states[i] += base;  // offset 0 is the first byte
}

int CScriptProgram::Save(CStream& stream) {
  CFlagObject::Save(stream);
  stream.WriteDword(static_cast<uint32_t>(m_refCount)).Write(m_identity.bytes.data(), 16);
  // The program's own tables hold addresses by now and its code table is empty, so the copy made
  // before linking is written.
  m_unrelocated.WriteImage(stream);
  return 1;
}

int CScriptProgram::Load(CStream& stream) {
  if (!CFlagObject::Load(stream)) return 0;
  int32_t count = 0;
  stream.ReadDword(count).Read(m_identity.bytes.data(), 16);
  if (stream.GetError() != eStreamOk) return 0;
  // The object stream restores the holders' pointers without counting them, so the saved count
  // stands; a damaged one could free code still in use, or never free it.
  if (count < 1 || count > kMaxSavedRefCount) return 0;
  if (!ReadImage(stream) || !LinkImage(GetNativeTable())) return 0;
  m_refCount = count;
  // Entered only after reading and linking have succeeded, so a refused program is never found by
  // identity.
  Cache();
  return 1;
}

void* CScriptProgram::GetFunctionEntry(int32_t n) const {
  if (n < 0 || n >= functions.GetSize()) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(functions[n].entry));
}

void* CScriptProgram::GetEventEntry(int32_t n) const { return EntryAt(events, n); }

void* CScriptProgram::GetStateEntry(int32_t n) const { return EntryAt(states, n); }

// Does no range check: the offset has to come from a descriptor that the load has checked.
uint32_t CScriptProgram::DataDword(uint32_t offset) const { return LoadDword(data.GetData() + offset); }

bool CScriptProgram::FindDescriptor(int32_t n, uint32_t* descriptor) const {
  if (n < 0 || n >= functions.GetSize() || functions[n].entry == 0) return false;
  *descriptor = functions[n].descriptor;  // inside the data, as the load checked
  return true;
}

namespace {

// The frame variable at the offset, when the whole dword lies inside the frame.
bool ReadFrameVariable(const void* frame, uint32_t frameSize, uint32_t offset, uint32_t* value) {
  // Linking accepts no frame below 8 bytes, so the subtraction cannot wrap, whereas offset + 4
  // could for a huge offset. In a 16-byte frame offset 12 passes and 13 does not.
  if (!frame || offset > frameSize - 4) return false;
  *value = LoadDword(static_cast<const uint8_t*>(frame) + offset);
  return true;
}

}  // namespace

const char16_t* CScriptProgram::ItemText(uint32_t descriptor, uint32_t item) const {
  // The first dword of an item is the data offset of its text key. Item 2 starts 20 + 2 * 12 = 44
  // bytes after the descriptor.
  uint32_t key = DataDword(descriptor + kDescriptorHead + item * kDescriptorItem);
  uint32_t size = static_cast<uint32_t>(data.GetSize());
  // The key must start inside the data and meet a zero byte before its end; otherwise the lookup
  // would read past the table.
  if (key >= size || !std::memchr(data.GetData() + key, 0, size - key)) return u"";
  return TranslateKey(reinterpret_cast<const char*>(data.GetData() + key));
}

int32_t CScriptProgram::GetFunctionChoice(int32_t n, const void* frame) const {
  uint32_t descriptor;
  if (!FindDescriptor(n, &descriptor)) return -1;
  uint32_t count = DataDword(descriptor);
  uint32_t variable = DataDword(descriptor + 4);
  // A count and a variable offset of 0 together mark a function with one fixed item: no frame is
  // read, and the choice is 0.
  if (count == 0 && variable == 0) return 0;
  uint32_t value;
  if (!ReadFrameVariable(frame, frameSize, variable, &value)) return -1;
  // The unsigned comparison also rejects negative values. With three items, 2 gives 2, while 3 and
  // -1 both give -1.
  return value < count ? static_cast<int32_t>(value) : -1;
}

const char16_t* CScriptProgram::GetFunctionChoiceText(int32_t n, const void* frame) const {
  uint32_t descriptor;
  if (!FindDescriptor(n, &descriptor)) return u"";
  uint32_t count = DataDword(descriptor);
  uint32_t variable = DataDword(descriptor + 4);
  if (count == 0 && variable == 0) return ItemText(descriptor, 0);
  uint32_t value;
  if (!ReadFrameVariable(frame, frameSize, variable, &value)) return u"";
  // The question marks show a variable that was read but selects no item; one that cannot be read
  // gives the empty text.
  return value < count ? ItemText(descriptor, value) : u"???";
}

const char16_t* CScriptProgram::GetFunctionItemText(int32_t n, int32_t i) const {
  uint32_t descriptor;
  if (!FindDescriptor(n, &descriptor)) return u"";
  uint32_t count = DataDword(descriptor);
  uint32_t variable = DataDword(descriptor + 4);
  if (i == 0 && count == 0 && variable == 0) return ItemText(descriptor, 0);
  // A negative index becomes a huge unsigned one and gives null. For a defined function, counting
  // up from 0 until null therefore walks the whole list, the single fixed item included.
  return static_cast<uint32_t>(i) < count ? ItemText(descriptor, static_cast<uint32_t>(i)) : nullptr;
}

int CheckScriptHeader(const pal::Guid& identity) {
  CVfsFile file;
  if (!file.OpenByIdentity(identity, eStreamRead) || file.GetError() != eStreamOk) return 0;
  uint32_t magic = 0;
  if (file.ReadDword(magic).GetError() != eStreamOk || magic != CScriptImage::kMagic) return 0;
  uint32_t version = 0;
  return file.ReadDword(version).GetError() == eStreamOk && version == CScriptImage::kVersion ? 1 : 0;
}

int IsScriptFile(const char* path) { return CheckScriptHeader(ResolveScriptIdentity(path)); }

int RegisterScriptProgramClass() {
  // Static because its address is handed to the registry and has to stay valid after the return.
  static CClassRegistration registration{nullptr, kClassIdScriptProgram, NewObjectOf<CScriptProgram>};
  return RegisterClass(&registration);
}
