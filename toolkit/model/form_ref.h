#pragma once
// A window that comes into being when it is used. get() creates the window,
// hidden, and loads it (its Form_Load runs) when it does not exist; unloading
// the window (by unload() here, or by the user's close) destroys it, and the
// next get() creates and loads a new one. A hidden window keeps its values.
//
// While its Form_Load or Form_Unload runs, the window still exists: get()
// gives that same window. After Form_Unload the old window is destroyed from
// the event loop (it may be unloading from inside one of its own handlers).

#include "toolkit/model/form.h"
#include "toolkit/model/toolkit.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace glazolad::toolkit::model {

template <class F> class FormRef {
public:
    // factory makes a new, unloaded window (with its services).
    explicit FormRef(std::function<std::unique_ptr<F>()> factory) : m_factory(std::move(factory)) {}
    FormRef(const FormRef&) = delete;
    FormRef& operator=(const FormRef&) = delete;
    // Destroys a window that still exists, without running its unload step.
    ~FormRef() = default;

    // The window, created hidden and loaded if it does not exist.
    // A window whose load step unloaded it is given back all the same (it
    // takes no input and is never shown again) and destroyed from the event
    // loop; the next get() creates another.
    F& get() {
        if (!m_form) {
            return create();
        }
        return *m_form;
    }
    F* operator->() { return &get(); }

    bool exists() const { return m_form != nullptr; }
    // The window if it exists, without creating it.
    F* existing() const { return m_form.get(); }

    // Unloads and destroys the window; nothing when it does not exist.
    void unload() {
        if (m_form) {
            m_form->unload();
        }
    }

private:
    F& create() {
        // Checked here, not on the class, so that a holder can be declared
        // with the window's class only declared.
        static_assert(std::is_base_of_v<Form, F>, "FormRef holds a Form");
        m_form = m_factory();
        F* form = m_form.get();
        form->Unloaded.connect([this, form] {
            if (m_form.get() == form) {
                Toolkit& toolkit = form->toolkit();
                toolkit.destroyLater(std::unique_ptr<Form>(m_form.release()));
            }
        });
        form->load();
        return *form;
    }

    std::function<std::unique_ptr<F>()> m_factory;
    std::unique_ptr<F> m_form;
};

} // namespace glazolad::toolkit::model
