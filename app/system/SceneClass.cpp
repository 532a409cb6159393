/*
 * Looks a scene up in the class catalogue and wraps its maker as an IFScene factory.
 */
#include "system/SceneClass.h"

#include "system/ClassCatalogue.h"

SceneClass SceneClass::named(const std::string& name) {
    const CatalogueEntry* e = ClassCatalogue::get().find(name);
    if (!e || e->kind != ClassKind::Scene) return {};
    return {e->name, [make = e->make] { return std::dynamic_pointer_cast<IFScene>(make()); }};
}
