#pragma once
// The drawn container of the save-transfer dialog: five screens, the communicating
// indicator and the hidden font carrier, built from the symbol "DataIkouPopMc".
// The titles, explanations, button faces and error texts are part of the drawing.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"
#include "rt/core/text_field.h"

class DataIkouPopMc : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "DataIkouPopMc";
    static constexpr const char* SYMBOL = "DataIkouPopMc";

    DataIkouPopMc();

    // Every dotted child path the dialog's code uses.
    static const std::vector<std::string>& requiredNames();
    // The paths of requiredNames() this container lacks (empty when it is complete).
    std::vector<std::string> missingNames() const;

    std::shared_ptr<rt::MovieClip> clip(const std::string& path) const;
    std::shared_ptr<rt::TextField> textField(const std::string& path) const;
};
