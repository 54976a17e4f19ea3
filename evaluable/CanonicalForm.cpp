#include "evaluable/CanonicalForm.h"

#include "core/runtime/MD5Digest.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/VariabilityIndex.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstring>

namespace Qelvane::Evaluable {

namespace {

bool CanonicalIsConstant(const TAbstractTypedEvaluable &node) {
  return node.GetVariability() == GetVariabilityAt(TVariabilities::Constant);
}

// A node without a variability is evaluated per call: uniform, like "Always".
bool CanonicalIsUniform(const TAbstractTypedEvaluable &node) {
  const TVariability *level = node.GetVariability();
  return level == nullptr || level->GetFlag() != 0;
}

// Values a generated node cannot compile: it takes them as parameters.
bool CanonicalIsObjectType(std::int32_t code) {
  switch (code) {
  case RTTI::TypeCode::Object:
  case RTTI::TypeCode::ClassWithVirtualDestructorPointer:
  case RTTI::TypeCode::RefCountable:
  case RTTI::TypeCode::WeakAndRefCountable:
  case RTTI::TypeCode::RefCountableThreadSafe:
  case RTTI::TypeCode::BaseClassPointer:
  case RTTI::TypeCode::ClassWithoutVirtualDestructorPointer:
    return true;
  default:
    return false;
  }
}

void CanonicalAddWord(MD5Context &context, std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value),
                                  static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16),
                                  static_cast<unsigned char>(value >> 24)};
  MD5Update(context, bytes, sizeof bytes);
}

void CanonicalAddByte(MD5Context &context, unsigned char value) {
  MD5Update(context, &value, 1);
}

} // namespace

std::uint32_t TCanonicalNodeHash::operator()(const TAbstractTypedEvaluable *node) const {
  const auto bits = reinterpret_cast<std::uintptr_t>(node);
  return static_cast<std::uint32_t>(bits ^ (bits >> 32)) >> 4;
}

bool TCanonicalForm::IsLeaf(const TAbstractTypedEvaluable &node,
                            const TAbstractTypedEvaluable *parent) {
  if (CanonicalIsConstant(node)) {
    return true;
  }
  if (parent != nullptr && node.GetVariability() != parent->GetVariability() &&
      CanonicalIsUniform(node)) {
    return true;
  }
  TTypedEvaluableDescription description;
  if (node.Describe(&description)->Form == TTypedEvaluableDescription::FormNone) {
    return true;
  }
  for (std::uint32_t i = 0; i < node.GetChildCount(); ++i) {
    if (CanonicalIsObjectType(node.GetChild(i)->GetValueType())) {
      return true;
    }
  }
  return false;
}

void TCanonicalForm::Flatten(TAbstractTypedEvaluable &root) { Walk(root, nullptr); }

void TCanonicalForm::Walk(TAbstractTypedEvaluable &node, const TAbstractTypedEvaluable *parent) {
  const bool leaf = IsLeaf(node, parent);
  if (!leaf) {
    for (std::uint32_t i = 0; i < node.GetChildCount(); ++i) {
      Walk(*node.GetChild(i), &node);
    }
  }
  auto inserted = Indices.FindOrInsert(&node);
  if (!inserted.Inserted) {
    return;
  }
  inserted.Item->second = Items.size();
  TCanonicalItem item;
  item.Node = &node;
  item.Index = Items.size();
  item.Leaf = leaf;
  if (!leaf) {
    for (std::uint32_t i = 0; i < node.GetChildCount(); ++i) {
      item.Children.push_back(Indices.Find(node.GetChild(i))->second);
    }
  }
  Items.push_back(std::move(item));
}

TGeneratedDigest TCanonicalForm::ComputeDigest() const {
  MD5Context context;
  MD5Init(context);
  CanonicalAddWord(context, Items.size());
  for (const TCanonicalItem &item : Items) {
    if (item.Leaf) {
      CanonicalAddWord(context, LeafMarker);
    } else {
      for (std::uint32_t child : item.Children) {
        CanonicalAddWord(context, child);
      }
      TTypedEvaluableDescription description;
      const char *text = item.Node->Describe(&description)->Text;
      MD5Update(context, text, std::ptrdiff_t(std::strlen(text)));
    }
    CanonicalAddByte(context, CanonicalIsUniform(*item.Node) ? 0 : 1);
  }
  MD5Digest md5;
  MD5Final(context, md5);
  TGeneratedDigest digest;
  std::memcpy(digest.Bytes, md5.Bytes, TGeneratedDigest::Size);
  return digest;
}

TGeneratedLookup FindGeneratedNode(TAbstractTypedEvaluable &node, TTypingFrame *frame) {
  TGeneratedLookup lookup;
  if (node.GetChildCount() == 0 || CanonicalIsConstant(node)) {
    return lookup;
  }
  TCanonicalForm form;
  form.Flatten(node);
  const std::uint32_t needed = node.GetChildCount() + 1 + (CanonicalIsUniform(node) ? 1 : 0);
  if (form.GetItemCount() < needed) {
    return lookup;
  }
  evector<TAbstractTypedEvaluable *> parameters;
  for (std::uint32_t i = 0; i < form.GetItemCount(); ++i) {
    const TCanonicalItem &item = form.GetItem(i);
    if (item.Leaf) {
      parameters.push_back(item.Node->GetSubstitute(frame));
    }
  }
  const TGeneratedDigest digest = form.ComputeDigest();
  lookup.DigestComputed = true;
  const TEvaluableOverloadRegistry *registry = TEvaluableOverloadRegistry::GetInstance();
  TGlobalEvaluableCache *cache = TGlobalEvaluableCache::GetInstance();
  if (registry == nullptr || cache == nullptr) {
    return lookup;
  }
  lookup.Node = registry->CreateGenerated(node, digest, parameters.data(), parameters.size(),
                                          *cache, frame);
  if (lookup.Node != nullptr) {
    lookup.Node->Mark();
  }
  return lookup;
}

TQelString<char> FormatGeneratedName(const TGeneratedDigest &digest) {
  MD5Digest md5;
  std::memcpy(md5.Bytes, digest.Bytes, TGeneratedDigest::Size);
  char digits[MD5Digest::kTextLength + 1] = {};
  md5.ToText(digits);
  TQelString<char> name(TEvaluableOverloadRegistry::GeneratedPrefix);
  name += digits;
  return name;
}

} // namespace Qelvane::Evaluable
