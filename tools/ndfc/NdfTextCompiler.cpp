#include "tools/ndfc/NdfTextCompiler.h"

#include "core/files/MemoryStream.h"
#include "core/math/QelVector.h"
#include "core/runtime/Exception.h"
#include "core/runtime/Vector.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/ReflectionTokens.h"
#include "reflection/rtti/TypeCodes.h"
#include "tools/ndfc/NdfNameSuggestion.h"
#include "tools/ndfc/NdfTextReader.h"

#include <exception>

namespace Qelvane::Ndfc {

using namespace RTTI;

namespace {

// "; did you mean 'X'?" naming the registered class nearest to a class name that is not one.
std::string NdfClassHint(const std::string &name) {
  TNdfNameSuggestion suggestion(name);
  for (std::uint32_t list = 0; list < TMetaClassRegistration::ListCount; ++list) {
    for (const TMetaClassRegistration *record = TMetaClassRegistration::GetFirst(list);
         record != nullptr; record = record->GetNext()) {
      const TMetaClass *metaClass = record->GetMetaClassGetter()();
      if (metaClass->IsRegistered()) {
        suggestion.Offer(metaClass->GetName().c_str());
      }
    }
  }
  return suggestion.Hint();
}

// The same for a property name the class lacks.
std::string NdfPropertyHint(const TMetaClass &metaClass, const std::string &name) {
  TNdfNameSuggestion suggestion(name);
  for (const TMetaClass::TPropertyEntry &entry : metaClass.GetProperties()) {
    suggestion.Offer(entry.Name.c_str());
  }
  return suggestion.Hint();
}

} // namespace

TNdfTextCompiler::TNdfTextCompiler(TNdfTransactionOptions options)
    : Options(std::move(options)), Builder(*this, Diagnostics) {
  while (!Options.NameSpace.empty() && Options.NameSpace.back() == '/') {
    Options.NameSpace.pop_back();
  }
}

TNdfTextCompiler::~TNdfTextCompiler() {
  UnlinkObjects();
  // Placeholders leave the database when released, so they go before it.
  Roots.clear();
  Exports.clear();
  Placeholders.clear();
  OwnDatabase.reset();
}

void TNdfTextCompiler::AddImport(const TNdfCatalogueEntry &entry) {
  Imports[entry.Name] = entry.ClassName;
}

void TNdfTextCompiler::AddSource(std::string path, std::string text) {
  Sources.emplace_back(std::move(path), std::move(text));
}

std::string TNdfTextCompiler::FullName(const std::string &name) const {
  if (name.rfind("$/", 0) == 0) {
    return name;
  }
  return (Options.NameSpace.empty() ? std::string("$") : Options.NameSpace) + "/" + name;
}

refptr<TBaseClass> TNdfTextCompiler::CreateObject(const std::string &file,
                                                  const TNdfTextObject &object) {
  const TMetaClassRegistry *registry = TMetaClassRegistry::GetInstance();
  TMetaClass *metaClass =
      registry != nullptr ? registry->FindMetaClass(object.ClassName.c_str()) : nullptr;
  if (metaClass == nullptr) {
    TClassNameToken token;
    if (registry != nullptr && TClassNameToken::TryFind(object.ClassName.c_str(), token) &&
        registry->IsSkippedClassName(token)) {
      Diagnostics.Error(file, object.ClassPosition,
                        "class '" + object.ClassName +
                            "' is retired: its objects are dropped when loaded, so none can be "
                            "written");
    } else {
      Diagnostics.Error(file, object.ClassPosition,
                        "unknown class '" + object.ClassName + "'" +
                            NdfClassHint(object.ClassName));
    }
    return refptr<TBaseClass>();
  }
  refptr<TBaseClass> instance;
  try {
    if (!metaClass->IsAbstract()) {
      instance = refptr<TBaseClass>(metaClass->CreateInstance());
    }
  } catch (const std::exception &exception) {
    Diagnostics.Error(file, object.ClassPosition,
                      "making an object of class '" + object.ClassName +
                          "' failed: " + exception.what());
    return refptr<TBaseClass>();
  }
  if (!instance) {
    Diagnostics.Error(file, object.ClassPosition,
                      "class '" + object.ClassName + "' is abstract and cannot be instantiated");
  } else {
    Created.push_back(instance);
  }
  return instance;
}

void TNdfTextCompiler::Fill(const std::string &file, TBaseClass &target,
                            const TNdfTextObject &object) {
  const TMetaClass *metaClass = target.GetMetaClass();
  std::map<const IAbstractProperty *, TSourcePosition> seen;
  for (const TNdfTextProperty &property : object.Properties) {
    TPropertyNameToken token;
    const IAbstractProperty *descriptor =
        TPropertyNameToken::TryFind(property.Name.c_str(), token) ? metaClass->FindProperty(token)
                                                                   : nullptr;
    if (descriptor == nullptr) {
      Diagnostics.Error(file, property.Position,
                        "class '" + object.ClassName + "' has no property '" + property.Name + "'" +
                            NdfPropertyHint(*metaClass, property.Name));
      continue;
    }
    const auto [first, added] = seen.emplace(descriptor, property.Position);
    if (!added) {
      Diagnostics.Error(file, property.Position,
                        object.ClassName + "." + property.Name + " is already set at line " +
                            std::to_string(first->second.Line));
      continue;
    }
    // Flagged properties are accepted and dropped, as the loader and the writers drop them.
    if (descriptor->GetAccessFlag()) {
      continue;
    }
    const std::string owner = object.ClassName + "." + property.Name;
    if (!descriptor->IsWritable()) {
      Diagnostics.Error(file, property.Position, owner + " cannot be written");
      continue;
    }
    const TAtomRef atom = Builder.Build(file, owner, property.Value, &descriptor->GetTraits());
    if (!atom) {
      continue;
    }
    try {
      descriptor->SetFromAtom(target, atom);
      SetProperties.emplace_back(&target, descriptor);
    } catch (const std::exception &exception) {
      Diagnostics.Error(file, property.Value.Position,
                        owner + ": cannot store " + DescribeNdfValue(property.Value) + " (" +
                            exception.what() + ")");
    }
  }
}

refptr<TBaseClass> TNdfTextCompiler::MakeInlineObject(const std::string &file,
                                                      const TNdfTextObject &object) {
  refptr<TBaseClass> instance = CreateObject(file, object);
  if (instance) {
    Fill(file, *instance, object);
  }
  return instance;
}

refptr<TBaseClass> TNdfTextCompiler::Placeholder(const std::string &file,
                                                 const TNdfTextValue &name,
                                                 const std::string &fullName,
                                                 const std::string &className) {
  const auto known = Placeholders.find(fullName);
  if (known != Placeholders.end()) {
    return known->second;
  }
  TNdfDatabase *database = TNdfDatabase::GetInstance();
  if (database == nullptr) {
    OwnDatabase = std::make_unique<TNdfDatabase>();
    database = OwnDatabase.get();
  }
  const TNdfName ndfName(fullName.c_str());
  refptr<TBaseClass> object;
  // An object already exported under the name (the earlier transaction loaded in this process)
  // is the one the import designates.
  if (database->GetObjectAtPath(ndfName, object) && object) {
    Placeholders.emplace(fullName, object);
    return object;
  }
  const TMetaClassRegistry *registry = TMetaClassRegistry::GetInstance();
  TMetaClass *metaClass =
      registry != nullptr ? registry->FindMetaClass(className.c_str()) : nullptr;
  if (metaClass != nullptr && !metaClass->IsAbstract()) {
    object = refptr<TBaseClass>(metaClass->CreateInstance());
  }
  if (!object) {
    Diagnostics.Error(file, name.Position,
                      "name " + fullName + " of an earlier transaction has class '" + className +
                          "', which cannot be instantiated here");
    return object;
  }
  database->Add(ndfName, object.Get());
  Placeholders.emplace(fullName, object);
  return object;
}

refptr<TBaseClass> TNdfTextCompiler::ResolveName(const std::string &file,
                                                 const TNdfTextValue &name) {
  const std::string fullName = FullName(name.Text);
  const auto exported = Exports.find(fullName);
  if (exported != Exports.end()) {
    // A name whose declaration failed was reported there; it resolves to nothing silently.
    return exported->second.Object;
  }
  const auto imported = Imports.find(fullName);
  if (imported != Imports.end()) {
    return Placeholder(file, name, fullName, imported->second);
  }
  std::string message = "unknown name '" + name.Text + "'";
  if (fullName != name.Text) {
    message += " (" + fullName + ")";
  }
  Diagnostics.Error(file, name.Position,
                    message + ": neither exported by this transaction nor by an imported one" +
                        NameHint(name.Text, fullName));
  return refptr<TBaseClass>();
}

std::string TNdfTextCompiler::NameHint(const std::string &written,
                                       const std::string &fullName) const {
  // A name written relative to the name space is suggested the same way.
  const std::string prefix = FullName("");
  const bool relative = written != fullName;
  TNdfNameSuggestion suggestion(written);
  const auto offer = [&](const std::string &known) {
    const bool inNameSpace = known.compare(0, prefix.size(), prefix) == 0;
    suggestion.Offer(relative && inNameSpace ? known.substr(prefix.size()) : known);
  };
  for (const auto &exported : Exports) {
    offer(exported.first);
  }
  for (const auto &imported : Imports) {
    offer(imported.first);
  }
  return suggestion.Hint();
}

void TNdfTextCompiler::UnlinkObjects() {
  std::map<const TMetaClass *, refptr<TBaseClass>> defaults;
  for (const refptr<TBaseClass> &object : Created) {
    TMetaClass *metaClass = object->GetMetaClass();
    refptr<TBaseClass> &fresh = defaults[metaClass];
    if (!fresh) {
      fresh = refptr<TBaseClass>(metaClass->CreateInstance());
    }
    for (const TMetaClass::TPropertyEntry &entry : metaClass->GetProperties()) {
      const IAbstractProperty &property = *entry.Property;
      const std::int32_t code = property.GetTypeCode();
      const bool holdsObjects = code == TypeCode::Object || code == TypeCode::List ||
                                code == TypeCode::Dico || code == TypeCode::Pair;
      if (holdsObjects && !property.GetAccessFlag() && property.IsWritable()) {
        property.CopyValue(*fresh, *object);
      }
    }
  }
  Created.clear();
}

bool TNdfTextCompiler::Compile() {
  for (const auto &[path, text] : Sources) {
    auto file = std::make_unique<TNdfTextFile>();
    ReadNdfText(text, path, *file, Diagnostics);
    Files.push_back(std::move(file));
  }
  // Every named object exists before any is filled: references may point forward.
  for (const std::unique_ptr<TNdfTextFile> &file : Files) {
    for (const TNdfTextDeclaration &declaration : file->Declarations) {
      TRoot root{declaration.Complete ? CreateObject(file->Path, declaration.Object)
                                      : refptr<TBaseClass>(),
                 std::string(), file.get(), &declaration};
      if (!declaration.ExportName.empty()) {
        root.Name = FullName(declaration.ExportName);
        const auto [previous, added] = Exports.emplace(
            root.Name, TExport{root.Object, declaration.Object.ClassName, file->Path,
                               declaration.NamePosition});
        if (!added) {
          Diagnostics.Error(file->Path, declaration.NamePosition,
                            "export name " + root.Name + " is already used at " +
                                NdfPlaceText(previous->second.File, previous->second.Position));
          continue;
        }
      }
      Roots.push_back(std::move(root));
    }
  }
  for (const TRoot &root : Roots) {
    if (root.Object) {
      Fill(root.File->Path, *root.Object, root.Declaration->Object);
    }
  }
  if (Diagnostics.HasErrors()) {
    Diagnostics.SortByPlace();
    return false;
  }
  WriteOutput();
  return true;
}

void TNdfTextCompiler::WriteOutput() {
  evector<QelPair<refptr<TBaseClass>, TNdfName>> roots;
  std::vector<TNdfCatalogueEntry> catalogue;
  for (const TRoot &root : Roots) {
    roots.push_back(QelPair<refptr<TBaseClass>, TNdfName>{
        root.Object, root.Name.empty() ? TNdfName() : TNdfName(root.Name.c_str())});
    if (!root.Name.empty()) {
      catalogue.push_back({root.Name, root.Declaration->Object.ClassName});
    }
  }
  refptr<TMemoryStream> stream(new TMemoryStream());
  {
    TNdfBinWriter writer;
    for (const auto &[object, property] : SetProperties) {
      writer.KeepExplicitValue(*object, *property);
    }
    writer.AddNamedObjects(roots);
    writer.Write(*stream, Options.Compress);
  }
  Binary.assign(static_cast<const char *>(stream->GetData()), stream->GetSize());
  Catalogue = FormatNdfNameCatalogue(catalogue);
}

} // namespace Qelvane::Ndfc
