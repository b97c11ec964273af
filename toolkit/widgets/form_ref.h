#pragma once
// A window that comes into being when it is used. get() creates the window,
// hidden, and loads it (its Form_Load runs) when it does not exist; unloading
// the window (by unload() here, or by the user's close) destroys it, and the
// next get() creates and loads a new one. A hidden window keeps its values.
//
// While its Form_Load or Form_Unload runs, the window still exists: get()
// gives that same window. After Form_Unload the old window is deleted from the
// event loop (it may be unloading from inside one of its own handlers).

#include "toolkit/widgets/form.h"

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace glazolad::toolkit {

template <class F> class FormRef {
public:
    // factory makes a new, unloaded window (with its services).
    explicit FormRef(std::function<std::unique_ptr<F>()> factory) : m_factory(std::move(factory)) {}
    FormRef(const FormRef&) = delete;
    FormRef& operator=(const FormRef&) = delete;

    // Destroys a window that still exists, without running its unload step.
    ~FormRef() {
        if (m_form) {
            QObject::disconnect(m_connection);
            delete m_form;
        }
    }

    // The window, created hidden and loaded if it does not exist.
    F& get() {
        if (!m_form) {
            create();
        }
        return *m_form;
    }
    F* operator->() { return &get(); }

    bool exists() const { return m_form != nullptr; }
    // The window if it exists, without creating it.
    F* existing() const { return m_form; }

    // Unloads and destroys the window; nothing when it does not exist.
    void unload() {
        if (m_form) {
            m_form->unload();
        }
    }

private:
    void create() {
        // Checked here, not on the class, so that a holder can be declared
        // with the window's class only declared.
        static_assert(std::is_base_of_v<Form, F>, "FormRef holds a Form");
        F* form = m_factory().release();
        m_form = form;
        m_connection = QObject::connect(form, &Form::unloaded, form, [this, form] {
            if (m_form == form) {
                m_form = nullptr;
            }
            form->deleteLater();
        });
        form->load();
    }

    std::function<std::unique_ptr<F>()> m_factory;
    F* m_form = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace glazolad::toolkit
