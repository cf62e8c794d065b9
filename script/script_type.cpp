// Script types, classes and descriptors: their counted references and their lists.
#include "script/script_type.h"

CScriptDescriptor::CScriptDescriptor(const char* name, CScriptType* resultType,
                                     std::span<CScriptType* const> argumentTypes)
    : m_name(name) {
  if (!resultType) return;
  resultType->AddRef();
  m_resultType.Assign(resultType);
  for (CScriptType* type : argumentTypes) {
    if (!type) break;
    type->AddRef();
    m_argumentTypes.Add(type);
  }
}

CScriptDescriptor::~CScriptDescriptor() = default;

CScriptFunctionDesc::CScriptFunctionDesc(NativeCallback callback, int32_t isStatic, const char* name,
                                         CScriptType* resultType, std::span<CScriptType* const> argumentTypes)
    : CScriptDescriptor(name, resultType, argumentTypes) {
  m_nativeNumber = AppendNative(callback);
  m_static = isStatic;
}

CScriptType::CScriptType(int32_t kind, const char* name) : m_kind(kind), m_name(name) {}

CScriptType::~CScriptType() = default;

CScriptType* CScriptType::CreateBuiltin(int32_t kind) { return new CScriptType(kind, ""); }

CScriptType* CScriptType::CreateClass(const char* name, int32_t kind) { return new CScriptType(kind, name); }

CScriptType* CScriptType::CreateArray(int32_t, CScriptType* elementType) {
  CScriptType* type = new CScriptType(kScriptKindArray, "");
  if (elementType) elementType->AddRef();
  type->m_elementType.Assign(elementType);
  return type;
}

CScriptType* CScriptType::SetParent(CScriptType* parent) {
  if (parent) parent->AddRef();
  m_parent.Assign(parent);
  return this;
}

void CScriptType::Append(CRefPtr<CScriptDescList>& list, CScriptDescriptor* descriptor) {
  if (!list) list.Assign(new CScriptDescList);
  list->Append(descriptor);
}

CScriptType* CScriptType::AddMethod(CScriptFunctionDesc* native) {
  Append(m_natives, native);
  return this;
}

CScriptType* CScriptType::AddEvent(CScriptEventDecl* event) {
  Append(m_events, event);
  return this;
}

CScriptType* CScriptType::AddFunction(CScriptFunctionDecl* function) {
  Append(m_functions, function);
  return this;
}

void CScriptType::Clear() {
  ReleaseRefHolder(m_natives);
  ReleaseRefHolder(m_events);
  ReleaseRefHolder(m_functions);
  if (CScriptType* parent = m_parent.GetHeldObject()) {
    parent->Clear();
    ReleaseRefHolder(m_parent);
  }
}
