// Script types and classes, and the descriptors of the natives, functions and events they carry.
#pragma once

#include <cstdint>
#include <span>

#include "core/array.h"
#include "core/object_base.h"
#include "core/ref_ptr.h"
#include "core/str.h"
#include "script/native_table.h"

class CScriptType;

// Kinds of script type. Kind 4 is never made.
enum : int32_t {
  kScriptKindObject = 0,  // the root type and every class
  kScriptKindInt = 1,
  kScriptKindString = 2,
  kScriptKindVoid = 3,
  kScriptKindArray = 5,
};

// What a native, function or event takes and gives. The type references are counted.
class CScriptDescriptor : public CRefCounted {
 public:
  ~CScriptDescriptor() override;

  const CNarrowStr& GetName() const { return m_name; }
  CScriptType* GetResultType() const { return m_resultType.GetHeldObject(); }
  const CRefArray<CScriptType>& GetArgumentTypes() const { return m_argumentTypes; }
  int32_t GetNativeNumber() const { return m_nativeNumber; }
  int32_t IsStatic() const { return m_static; }

 protected:
  // The argument types end at the first null. A null result type records no types at all.
  CScriptDescriptor(const char* name, CScriptType* resultType, std::span<CScriptType* const> argumentTypes);

  // Destroyed in reverse: the argument types, the result type, the name.
  CNarrowStr m_name;
  CRefPtr<CScriptType> m_resultType;
  CRefArray<CScriptType> m_argumentTypes;
  int32_t m_nativeNumber = -1;
  int32_t m_static = 0;
};

// A native: constructing it appends its callback to the native table, whose position becomes its
// native number.
class CScriptFunctionDesc : public CScriptDescriptor {
 public:
  CScriptFunctionDesc(NativeCallback callback, int32_t isStatic, const char* name, CScriptType* resultType,
                      std::span<CScriptType* const> argumentTypes);

  CScriptFunctionDesc* SetFlagB() {
    m_flagB = 1;
    return this;
  }
  int32_t GetFlagB() const { return m_flagB; }

 private:
  int32_t m_flagB = 0;  // nothing reads it
};

// A function of the class that the host calls by number.
class CScriptFunctionDecl : public CScriptDescriptor {
 public:
  CScriptFunctionDecl(const char* name, CScriptType* resultType, std::span<CScriptType* const> argumentTypes)
      : CScriptDescriptor(name, resultType, argumentTypes) {}
};

// An event of the class that the host sends by number.
class CScriptEventDecl : public CScriptDescriptor {
 public:
  CScriptEventDecl(const char* name, CScriptType* resultType, std::span<CScriptType* const> argumentTypes)
      : CScriptDescriptor(name, resultType, argumentTypes) {}
};

// Descriptors in the order they were added; the list only grows.
class CScriptDescList : public CRefCounted {
 public:
  const CRefArray<CScriptDescriptor>& GetDescriptors() const { return m_descriptors; }
  int GetCount() const { return m_descriptors.GetSize(); }
  CScriptDescriptor* GetAt(int index) const { return m_descriptors[index]; }
  // Takes over the caller's reference.
  void Append(CScriptDescriptor* descriptor) { m_descriptors.Add(descriptor); }

 private:
  CRefArray<CScriptDescriptor> m_descriptors;
};

// A built-in value type, the int array type, the root type or a script class. Every script value
// is one 32-bit word.
class CScriptType : public CRefCounted {
 public:
  static constexpr int32_t kValueSize = 4;
  static constexpr int32_t kNoClassId = -1;

  // Kind 0 to 3, empty name, no parent.
  static CScriptType* CreateBuiltin(int32_t kind);
  static CScriptType* CreateClass(const char* name, int32_t kind);
  // Kind 5 whatever is asked; takes a reference to the element type.
  static CScriptType* CreateArray(int32_t kind, CScriptType* elementType);

  ~CScriptType() override;

  // Stores a reference to the parent (may be null), then releases the previous one.
  CScriptType* SetParent(CScriptType* parent);
  CScriptType* SetClassId(int32_t id) {
    m_classId = id;
    return this;
  }
  // Each makes its list on first use and appends the descriptor, taking over the caller's
  // reference.
  CScriptType* AddMethod(CScriptFunctionDesc* native);
  CScriptType* AddEvent(CScriptEventDecl* event);
  CScriptType* AddFunction(CScriptFunctionDecl* function);
  // Releases the natives, events and functions lists, then clears the parent and releases it:
  // descriptors refer back to their classes, so the lists must go before a class can die.
  void Clear();

  int32_t GetKind() const { return m_kind; }
  int32_t GetValueSize() const { return m_valueSize; }
  const CNarrowStr& GetName() const { return m_name; }
  CScriptDescList* GetNatives() const { return m_natives.GetHeldObject(); }
  CScriptDescList* GetEvents() const { return m_events.GetHeldObject(); }
  CScriptDescList* GetFunctions() const { return m_functions.GetHeldObject(); }
  CScriptType* GetParent() const { return m_parent.GetHeldObject(); }
  CScriptType* GetElementType() const { return m_elementType.GetHeldObject(); }
  int32_t GetClassId() const { return m_classId; }

 private:
  CScriptType(int32_t kind, const char* name);
  static void Append(CRefPtr<CScriptDescList>& list, CScriptDescriptor* descriptor);

  // Destroyed in reverse: the element type, the parent, the three lists, the name.
  int32_t m_kind;
  int32_t m_valueSize = kValueSize;
  CNarrowStr m_name;
  CRefPtr<CScriptDescList> m_natives;
  CRefPtr<CScriptDescList> m_events;
  CRefPtr<CScriptDescList> m_functions;
  CRefPtr<CScriptType> m_parent;
  CRefPtr<CScriptType> m_elementType;
  int32_t m_classId = kNoClassId;
};
