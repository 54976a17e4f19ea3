#include "reflection/ndf/NdfDatabase.h"

#include "core/runtime/StringStreamable.h"
#include "reflection/ndf/NdfDatabaseNode.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/ndf/NdfNameMarkers.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/AtomReadOut.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/NdfDatabaseLink.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane {

namespace NdfDatabaseDetail {

// True for the markers that end the path part of a name.
bool IsPathEnd(TNdfName::TElement element, const TNdfNameSpecialElements &markers) {
  return element == markers.Member.GetIndex() || element == markers.IntegerSubscript.GetIndex() ||
         element == markers.StringSubscript.GetIndex();
}

bool IsRootSegment(TNdfName::TElement element, const TNdfNameSpecialElements &markers) {
  return element == markers.Root.GetIndex() || element == markers.Home.GetIndex();
}

// A counted reference to an object found in a node, unless its last reference is gone.
refptr<RTTI::TBaseClass> TakeReference(RTTI::TBaseClass *object) {
  if (object == nullptr || !RTTI::TryAddStrongReference(object)) {
    return refptr<RTTI::TBaseClass>();
  }
  refptr<RTTI::TBaseClass> reference(object);
  RTTI::ReleaseStrongReference(object);
  return reference;
}

// What the walk of a property path met, for the report made once the lock is left.
struct TMissingProperty {
  bool Missing = false;
  TQelString<char> PropertyName;
  TQelString<char> ClassName;
};

// The reflected objects' link to the database (installed when this file is linked in).
void RemoveObject(RTTI::TBaseClass &object) {
  if (TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    database->RemoveObject(&object);
  }
}

void GetObjectName(const RTTI::TBaseClass &object, TNdfName &name) {
  if (const TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    database->GetName(name, &object);
  } else {
    name.Clear();
  }
}

void ParseName(const char *text, TNdfName &name) {
  name.Parse(text);
}

TQelString<char> GetObjectNameText(const RTTI::TBaseClass &object) {
  TNdfName name;
  GetObjectName(object, name);
  return name.ToText();
}

constexpr RTTI::TNdfDatabaseLink DatabaseLink{&RemoveObject, &GetObjectName, &ParseName,
                                              &GetObjectNameText};

struct TDatabaseLinkInstaller {
  TDatabaseLinkInstaller() { RTTI::SetNdfDatabaseLink(&DatabaseLink); }
};

const TDatabaseLinkInstaller DatabaseLinkInstaller;

} // namespace NdfDatabaseDetail

TNdfDatabase::TNdfDatabase() : TSingleton<TNdfDatabase, 0>(this) {}

TNdfDatabase::~TNdfDatabase() {
  TScopedLock lock(Lock, "TNdfDatabase");
  for (const auto &entry : ObjectIndex) {
    const_cast<RTTI::TBaseClass *>(entry.first)->SetExportedInNdfDatabase(false);
  }
  ObjectIndex.FreeStorage();
  AttachedObjectCount = 0;
}

void TNdfDatabase::DetachNode(TNdfDatabaseNode *node) {
  TScopedLock lock(Lock, "TNdfDatabase");
  RTTI::TBaseClass *object = node->Object;
  TSuperNdfDatabase::DetachNode(node);
  // The last touch of the object: once its destructor sees the bit clear it no longer waits for
  // the lock and may free the object at once.
  if (object != nullptr) {
    object->SetExportedInNdfDatabase(false);
  }
}

void TNdfDatabase::OnObjectAttached(RTTI::TBaseClass *object) {
  object->SetExportedInNdfDatabase(true);
}

TNdfDatabaseNode *TNdfDatabase::Add(const TNdfName &name, RTTI::TBaseClass *object) {
  TNdfDatabaseNode *node = nullptr;
  bool replaced = false;
  {
    TScopedLock lock(Lock, "TNdfDatabase");
    node = GetOrCreateNode(name);
    replaced = node->Object != nullptr;
    SetNodeObject(node, object);
  }
  // Reported once the lock is left: the box waits for the user.
  if (replaced) {
    // Segments come from data files: any bytes at all.
    const TQelString<char> name8 = name.ToText();
    const TQelString<char> text = RTTI::DataTextForMessage(name8.c_str(), name8.size());
    const TStringStreamableImpl<TQelString<char>> parameter(text);
    RTTI::ReportDataError(__LINE__, u"object %1 already in Database", {&parameter});
  }
  return node;
}

TNdfDatabaseNode *TNdfDatabase::GetOrCreateNode(const TNdfName &name) {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  TScopedLock lock(Lock, "TNdfDatabase");
  TNdfDatabaseNode *node = GetHomeNode();
  for (const TNdfName::TElement element : name) {
    // The integer of a subscript is no token: the path part ends at the first marker.
    if (NdfDatabaseDetail::IsPathEnd(element, markers)) {
      break;
    }
    if (element == markers.Home.GetIndex()) {
      node = GetRootNode();
    } else {
      node = GetOrCreateChild(node, TNdfName::TokenOf(element));
    }
  }
  return node;
}

TNdfDatabaseNode *TNdfDatabase::GetOrCreateChild(TNdfDatabaseNode *node,
                                                 RTTI::TClassNameToken name) {
  if (name == TNdfNameSpecialElements::Get().Root) {
    return GetRootNode();
  }
  TScopedLock lock(Lock, "TNdfDatabase");
  auto inserted = node->Children.FindOrInsert(name);
  if (inserted.Inserted) {
    inserted.Item->second = new TNdfDatabaseNode(name, node);
  }
  return inserted.Item->second;
}

TNdfDatabaseNode *TNdfDatabase::FindNode(const TNdfName &name, std::uint32_t &index) const {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  TScopedLock lock(Lock, "TNdfDatabase");
  TNdfDatabaseNode *node = GetRootNode();
  std::uint32_t i = 0;
  for (; i < name.size(); ++i) {
    const TNdfName::TElement element = name[i];
    if (NdfDatabaseDetail::IsPathEnd(element, markers)) {
      break;
    }
    // "$" and "~" lead to the root, as when the node was created.
    if (NdfDatabaseDetail::IsRootSegment(element, markers)) {
      node = GetRootNode();
      continue;
    }
    const auto *child = node->Children.Find(TNdfName::TokenOf(element));
    if (child == nullptr) {
      index = i;
      return nullptr;
    }
    node = child->second;
  }
  index = i;
  return node;
}

bool TNdfDatabase::HasNode(const TNdfName &name) const {
  std::uint32_t index = 0;
  return FindNode(name, index) != nullptr;
}

TNdfDatabaseNode *TNdfDatabase::GetNodeOfObject(const RTTI::TBaseClass *object) const {
  if (object == nullptr || !object->IsExportedInNdfDatabase()) {
    return nullptr;
  }
  TScopedLock lock(Lock, "TNdfDatabase");
  const auto *entry = ObjectIndex.Find(object);
  return entry != nullptr ? entry->second : nullptr;
}

refptr<RTTI::TBaseClass> TNdfDatabase::GetNodeObject(const TNdfDatabaseNode *node) const {
  TScopedLock lock(Lock, "TNdfDatabase");
  return node != nullptr ? NdfDatabaseDetail::TakeReference(node->Object)
                         : refptr<RTTI::TBaseClass>();
}

void TNdfDatabase::GetName(TNdfName &name, const RTTI::TBaseClass *object) const {
  name.Clear();
  if (object == nullptr) {
    return;
  }
  TScopedLock lock(Lock, "TNdfDatabase");
  const auto *entry = ObjectIndex.Find(object);
  if (entry == nullptr) {
    return;
  }
  RTTI::TClassNameToken segments[MaxNameDepth];
  std::uint32_t depth = 0;
  for (const TNdfDatabaseNode *node = entry->second; node != nullptr && depth < MaxNameDepth;
       node = node->Parent) {
    segments[depth++] = node->Name;
  }
  while (depth > 0) {
    name.Append(segments[--depth]);
  }
}

void TNdfDatabase::RemoveObject(RTTI::TBaseClass *object) {
  TScopedLock lock(Lock, "TNdfDatabase");
  if (const auto *entry = ObjectIndex.Find(object)) {
    RemoveNode(entry->second);
  }
}

void TNdfDatabase::RemoveNode(TNdfDatabaseNode *node) {
  if (node == nullptr) {
    return;
  }
  TScopedLock lock(Lock, "TNdfDatabase");
  DetachNode(node);
  if (node->Children.empty() && node->Parent != nullptr) {
    node->Parent->Children.Erase(node->Name);
    delete node;
  }
}

void TNdfDatabase::RemoveByName(const TNdfName &name) {
  TScopedLock lock(Lock, "TNdfDatabase");
  std::uint32_t index = 0;
  TNdfDatabaseNode *node = FindNode(name, index);
  // A property path names a value, not the node it starts from.
  if (index == name.size()) {
    RemoveNode(node);
  }
}

void TNdfDatabase::ResolvePropertyPath(TNdfPathResolution &result, const TNdfName &name) const {
  result = TNdfPathResolution();
  NdfDatabaseDetail::TMissingProperty missing;
  {
    const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
    TScopedLock lock(Lock, "TNdfDatabase");
    std::uint32_t i = 0;
    const TNdfDatabaseNode *node = FindNode(name, i);
    if (node == nullptr) {
      return;
    }
    refptr<RTTI::TBaseClass> object = NdfDatabaseDetail::TakeReference(node->Object);
    while (i < name.size()) {
      // Only ".Property" steps, from an object, are followed; anything else names nothing.
      if (object == nullptr || name[i] != markers.Member.GetIndex() || i + 1 >= name.size() ||
          NdfDatabaseDetail::IsPathEnd(name[i + 1], markers)) {
        return;
      }
      const char *propertyText = TNdfName::SegmentText(name[i + 1]);
      const RTTI::TMetaClass *metaClass = object->GetMetaClass();
      // A property name that was never interned belongs to no class.
      RTTI::TPropertyNameToken propertyName;
      const RTTI::IAbstractProperty *property =
          RTTI::TPropertyNameToken::TryFind(propertyText, propertyName)
              ? metaClass->FindProperty(propertyName)
              : nullptr;
      if (property == nullptr) {
        missing.Missing = true;
        missing.PropertyName = propertyText;
        missing.ClassName = metaClass->GetName().GetEntry();
        break;
      }
      if (property->GetTypeCode() != RTTI::TypeCode::Object) {
        result.Found = true;
        result.Object = std::move(object);
        result.Property = property;
        return;
      }
      object = RTTI::AtomToObjectRef(property->CreateAtom(*object));
      i += 2;
    }
    if (!missing.Missing) {
      result.Found = true;
      result.Object = std::move(object);
      return;
    }
  }
  const TStringStreamableImpl<TQelString<char>> propertyParameter(missing.PropertyName);
  const TStringStreamableImpl<TQelString<char>> classParameter(missing.ClassName);
  // The text keeps the accented letters as the data tools have always shown them.
  RTTI::ReportDataError(__LINE__,
                        u"Impossible de trouver la propri\u00C3\u00A9t\u00C3\u00A9 %1 dans la "
                        u"classe %2 dans la NdfDatabase",
                        {&propertyParameter, &classParameter});
}

bool TNdfDatabase::GetObjectAtPath(const TNdfName &name, refptr<RTTI::TBaseClass> &object) const {
  TNdfPathResolution resolution;
  ResolvePropertyPath(resolution, name);
  object = resolution.Found ? std::move(resolution.Object) : refptr<RTTI::TBaseClass>();
  return resolution.Found;
}

bool TNdfDatabase::GetAtomAtPath(const TNdfName &name, refptr<RTTI::TBaseClass> &object) const {
  TNdfPathResolution resolution;
  ResolvePropertyPath(resolution, name);
  if (!resolution.Found || resolution.Property != nullptr) {
    object = nullptr;
    return false;
  }
  object = std::move(resolution.Object);
  return object != nullptr;
}

void TNdfDatabase::FindNamesIgnoringCase(evector<TNdfName> &names, const TNdfName &name) const {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  evector<RTTI::TClassNameToken> segments;
  for (const TNdfName::TElement element : name) {
    if (NdfDatabaseDetail::IsPathEnd(element, markers)) {
      break;
    }
    if (!NdfDatabaseDetail::IsRootSegment(element, markers)) {
      segments.push_back(TNdfName::TokenOf(element));
    }
  }
  TScopedLock lock(Lock, "TNdfDatabase");
  // Depth-first over the matching nodes; the path so far is the name being built.
  struct TStep {
    const TNdfDatabaseNode *Node;
    std::uint32_t Depth;
  };
  evector<TStep> pending;
  evector<RTTI::TClassNameToken> path;
  pending.push_back(TStep{GetRootNode(), 0});
  while (!pending.empty()) {
    const TStep step = pending.back();
    pending.pop_back();
    path.Resize(step.Depth);
    if (step.Depth > 0) {
      path.back() = step.Node->Name;
    }
    if (step.Depth == segments.size()) {
      TNdfName found;
      found.Append(markers.Root);
      for (const RTTI::TClassNameToken segment : path) {
        found.Append(segment);
      }
      names.push_back(found);
      continue;
    }
    const RTTI::TClassNameToken wanted = segments[step.Depth];
    const TQelString<char> &wantedText = wanted.GetEntry();
    // Pushed in reverse so that siblings come out in their insertion order.
    const auto &children = step.Node->Children;
    for (std::uint32_t c = children.size(); c-- > 0;) {
      const auto &child = children.begin()[c];
      if (child.first == wanted || child.first.GetEntry().IsSameText(wantedText)) {
        pending.push_back(TStep{child.second, step.Depth + 1});
      }
    }
  }
}

void TNdfDatabase::SuggestNames(TQelString<char> &text, const TNdfName &name) const {
  evector<TNdfName> names;
  FindNamesIgnoringCase(names, name);
  if (names.empty()) {
    text = "(not found even with another case)";
    return;
  }
  text = "(could be";
  for (const TNdfName &candidate : names) {
    text += " ";
    text += candidate.ToText().Left(MaxSuggestedNameLength);
  }
  text += ")";
}

} // namespace Qelvane
