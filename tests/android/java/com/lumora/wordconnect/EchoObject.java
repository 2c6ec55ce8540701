package com.lumora.wordconnect;

import java.util.List;

/** A bridge object for the tests: "echo" returns its first argument. */
public final class EchoObject implements GameBridge.BridgeObject {
    private static final EchoObject INSTANCE = new EchoObject();

    public static EchoObject ins() {
        return INSTANCE;
    }

    @Override
    public Object invoke(String method, List<Object> args) {
        if ("echo".equals(method)) return args.get(0);
        throw new UnsupportedOperationException(method);
    }
}
