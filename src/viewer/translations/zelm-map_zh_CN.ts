<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>main</name>
    <message>
        <location filename="../main.cpp" line="23"/>
        <source>The map of a world of region files.</source>
        <translation>区域文件组成的世界地图。</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="26"/>
        <source>Neither read nor write the tile cache: read every region file.</source>
        <translation>不读也不写图块缓存：读取每个区域文件。</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="29"/>
        <source>A folder of region files, or one region file.</source>
        <translation>区域文件所在的文件夹，或一个区域文件。</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::BlockPanel</name>
    <message>
        <location filename="../blockdock.cpp" line="30"/>
        <source>Block:</source>
        <translation>区块：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="31"/>
        <source>World:</source>
        <translation>世界：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="32"/>
        <source>Record:</source>
        <translation>记录：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Little-endian</source>
        <translation>小端</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Big-endian</source>
        <translation>大端</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="72"/>
        <source>none selected</source>
        <translation>未选择</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="78"/>
        <source>%1, block %2 (column %3, row %4)</source>
        <translation>%1，区块 %2（列 %3，行 %4）</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="80"/>
        <source>x %1 to %2, y %3 to %4</source>
        <translation>x %1 至 %2，y %3 至 %4</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="124"/>
        <source>The bytes from offset %1 of the record</source>
        <translation>记录中自偏移 %1 起的字节</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::MapWindow</name>
    <message>
        <location filename="../mapwindow.cpp" line="80"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="81"/>
        <source>Cancel Export</source>
        <translation>取消导出</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="84"/>
        <source>Zelm Map</source>
        <translation>Zelm 地图</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="95"/>
        <source>x,y or region and block, e.g. 1000,-200 or 20_17 2046</source>
        <translation>x,y 或区域与区块，例如 1000,-200 或 20_17 2046</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="99"/>
        <source>Go to:</source>
        <translation>转到：</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="118"/>
        <source>Block</source>
        <translation>区块</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Legend</source>
        <translation>图例</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="125"/>
        <source>Class</source>
        <translation>类别</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="125"/>
        <source>Blocks</source>
        <translation>区块数</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="158"/>
        <source>Cancelling the export…</source>
        <translation>正在取消导出…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="164"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation>已停止加载：%2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="174"/>
        <source>%1 — Zelm Map</source>
        <translation>%1 — Zelm 地图</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="192"/>
        <source>Loading %1 of %2 regions</source>
        <translation>正在加载 %2 个区域中的 %1 个</translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="193"/>
        <source>%n region(s)</source>
        <translation>
            <numerusform>%n 个区域</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="194"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation>
            <numerusform>%n 个区域（%1 个来自缓存）</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="182"/>
        <source>The tile cache is cleared</source>
        <translation>图块缓存已清空</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="262"/>
        <source>Clear &amp;Cache</source>
        <translation>清空缓存(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="255"/>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="256"/>
        <source>&amp;Open Folder…</source>
        <translation>打开文件夹(&amp;O)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="258"/>
        <source>Open &amp;Recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="260"/>
        <source>&amp;Reload</source>
        <translation>重新加载(&amp;R)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="264"/>
        <source>&amp;Export Picture…</source>
        <translation>导出图片(&amp;E)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="266"/>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="269"/>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="270"/>
        <source>&amp;Copy Block</source>
        <translation>复制区块(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="272"/>
        <source>Copy &amp;As</source>
        <translation>复制为(&amp;A)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="273"/>
        <source>&amp;C Array</source>
        <translation>C 数组(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="274"/>
        <source>&amp;Python Bytes</source>
        <translation>Python 字节(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="275"/>
        <source>&amp;Base64</source>
        <translation>Base64(&amp;B)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="277"/>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="278"/>
        <source>Zoom &amp;In</source>
        <translation>放大(&amp;I)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="280"/>
        <source>Zoom &amp;Out</source>
        <translation>缩小(&amp;O)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="282"/>
        <source>&amp;Fit</source>
        <translation>适合窗口(&amp;F)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="288"/>
        <source>&amp;Go</source>
        <translation>转到(&amp;G)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="289"/>
        <source>&amp;Go To…</source>
        <translation>转到(&amp;G)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="320"/>
        <source>Open Folder of Region Files</source>
        <translation>打开区域文件所在的文件夹</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="333"/>
        <source>Export Picture</source>
        <translation>导出图片</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="335"/>
        <source>PNG pictures (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="343"/>
        <source>An export is being written already</source>
        <translation>已有一个导出正在进行</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="350"/>
        <source>There is no region to export</source>
        <translation>没有可导出的区域</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="359"/>
        <location filename="../mapwindow.cpp" line="377"/>
        <source>Exporting %1: %2 of %3 regions</source>
        <translation>正在导出 %1：%3 个区域中的 %2 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="386"/>
        <source>Export cancelled: nothing was written</source>
        <translation>导出已取消：未写入任何文件</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="384"/>
        <source>Exported %1</source>
        <translation>已导出 %1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="391"/>
        <source>The picture could not be exported: %1</source>
        <translation>无法导出图片：%1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="459"/>
        <source>region %1   block %2 (column %3, row %4)   </source>
        <translation>区域 %1   区块 %2（列 %3，行 %4）   </translation>
    </message>
</context>
<context>
    <name>zelm::viewer::RecordService</name>
    <message>
        <location filename="../recordservice.cpp" line="19"/>
        <source>no region</source>
        <translation>无区域</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="20"/>
        <source>loading…</source>
        <translation>加载中…</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="21"/>
        <source>reading…</source>
        <translation>读取中…</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="22"/>
        <source>missing (the file ends before this block)</source>
        <translation>缺失（文件在此区块之前结束）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="23"/>
        <source>missing (%1)</source>
        <translation>缺失（%1）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="24"/>
        <source>missing (the file changed since it was drawn)</source>
        <translation>缺失（绘制后文件已更改）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="28"/>
        <source>kind %1, %2 bytes at offset %3</source>
        <translation>种类 %1，%2 字节，偏移 %3</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::WorldView</name>
    <message>
        <location filename="../worldview.cpp" line="272"/>
        <source>No world is open.
Open a folder of region files (RX_RY_conv.dat) with File ▸ Open Folder… (Ctrl+O), or drop one here.</source>
        <translation>尚未打开世界。
用“文件 ▸ 打开文件夹…”（Ctrl+O）打开区域文件（RX_RY_conv.dat）所在的文件夹，或将其拖放到此处。</translation>
    </message>
    <message>
        <location filename="../worldview.cpp" line="422"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
</TS>
