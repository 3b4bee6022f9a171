/*
 * Builds a second IEditController for a VST3 instance that the framework already hosts. It takes
 * the instance's IComponent through an extensions visitor and reopens the loaded binary without
 * loading it again. It then asks the binary's factory for the component's controller class,
 * initializes that controller and connects it one way to the component. A failed step writes error
 * and returns, so the later members stay null. The destructor undoes the steps in reverse order.
 */
#include "RawVst3Controller.h"

#include <dlfcn.h>

namespace vorn::test
{
namespace
{
    /** The bundle's binary for this machine: Contents/<architecture>-linux/<name>.so. */
    juce::File findBinary (const juce::File& bundle)
    {
        for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false, "*-linux"))
            for (const auto& binary : folder.findChildFiles (juce::File::findFiles, false, "*.so"))
                return binary;

        return {};
    }

    template <typename Interface>
    Interface* query (Steinberg::FUnknown* object)
    {
        Interface* result = nullptr;

        // By the VST3 convention, a successful queryInterface adds a reference, which the
        // destructor's release of each connection balances.
        if (object == nullptr || object->queryInterface (Interface::iid, (void**) &result) != Steinberg::kResultOk)
            return nullptr;

        return result;
    }
} // namespace

RawVst3Controller::RawVst3Controller (juce::AudioPluginInstance& hostedVst3, const juce::File& bundle)
{
    // The framework's VST3 instance hands its component to a visitor.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* found = nullptr;
    };

    ComponentFinder finder;
    hostedVst3.getExtensions (finder);
    component = finder.found;

    if (component == nullptr)
    {
        error = "the instance has no VST3 component";
        return;
    }

    // The binary is loaded already: this only takes another reference to it.
    const auto binary = findBinary (bundle);
    // RTLD_NOLOAD returns null unless the binary is already loaded, so no second copy is ever
    // loaded. The handle still counts as a reference, which dlclose drops in the destructor.
    module = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto* getFactory = module != nullptr ? reinterpret_cast<GetFactory> (dlsym (module, "GetPluginFactory")) : nullptr;
    // The destructor releases the factory that this call returns.
    factory = getFactory != nullptr ? getFactory() : nullptr;

    if (factory == nullptr)
    {
        error = "no plug-in factory in " + binary.getFullPathName();
        return;
    }

    Steinberg::TUID controllerClass {};

    if (component->getControllerClassId (controllerClass) != Steinberg::kResultOk
        || factory->createInstance (controllerClass, Steinberg::Vst::IEditController::iid, (void**) &controller) != Steinberg::kResultOk
        || controller == nullptr)
    {
        // Cleared so that get () returns null and the destructor skips terminate and release on
        // any failure here.
        controller = nullptr;
        error = "the factory made no edit controller";
        return;
    }

    // With a null context, the controller gets no host application interface.
    controller->initialize (nullptr);

    // Connected one way only: the component keeps the controller the framework's host gave it,
    // and this controller finds the processor through the connection.
    controllerConnection = query<Steinberg::Vst::IConnectionPoint> (controller);
    componentConnection = query<Steinberg::Vst::IConnectionPoint> (component);

    if (controllerConnection == nullptr || componentConnection == nullptr
        || controllerConnection->connect (componentConnection) != Steinberg::kResultOk)
        error = "the controller could not be connected to the component";
}

RawVst3Controller::~RawVst3Controller()
{
    if (controller != nullptr)
    {
        // The handler is cleared first, so that terminate and any later call find no handler to
        // reach.
        controller->setComponentHandler (nullptr);

        if (controllerConnection != nullptr && componentConnection != nullptr)
            controllerConnection->disconnect (componentConnection);

        controller->terminate();
    }

    // Each connection came from query with its own reference, and is released even when connect
    // failed.
    for (auto* connection : { controllerConnection, componentConnection })
        if (connection != nullptr)
            connection->release();

    if (controller != nullptr)
        controller->release();

    if (factory != nullptr)
        factory->release();

    // Drops the reference taken at construction, after every interface obtained from the binary
    // has been released.
    if (module != nullptr)
        dlclose (module);
}
} // namespace vorn::test
